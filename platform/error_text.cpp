#include "error_text.h"

namespace gaunt::platform {

std::string ErrorDisplayText(std::string message) {
    // Compared as unsigned bytes: every non-ASCII character sorts after '.'.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

}  // namespace gaunt::platform
