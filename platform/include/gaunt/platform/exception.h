#pragma once
// The base of every exception kind that the programs declare themselves
// (for example EFileExistsError); it carries only its message.
#include <stdexcept>

namespace gaunt::platform {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gaunt::platform
