#pragma once
// Values as a coefficient file holds them: ten bytes each, the x87 extended
// format in the machine's (little-endian) order.
#include <vector>

namespace cli_test {

inline std::vector<unsigned char> RecordBytes(const std::vector<long double>& values) {
    std::vector<unsigned char> bytes;
    bytes.reserve(values.size() * 10);
    for (const long double& value : values) {
        const auto* raw = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), raw, raw + 10);
    }
    return bytes;
}

}  // namespace cli_test
