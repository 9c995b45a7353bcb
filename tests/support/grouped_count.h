#pragma once
// A byte count as the summary lines print it: "21,036,720".
#include <cstdint>
#include <string>

namespace test_support {

inline std::string GroupedCount(std::uintmax_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

}  // namespace test_support
