#pragma once
// The text that the error display shows for an exception's message: a
// period is appended unless the message is empty or its last character
// sorts at or before the period, so "Disk full" becomes "Disk full." while
// "Stop!" and "Done." stay as they are.
#include <string>

namespace gaunt::platform {

std::string ErrorDisplayText(std::string message);

}  // namespace gaunt::platform
