#pragma once
// Whether a message holds a given part: the usual check of an error text,
// whose other parts (paths, system reasons) vary from run to run.
#include <string>

namespace cli_test {

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace cli_test
