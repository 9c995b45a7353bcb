/*
 * Builds the exceptions of the table set, each pairing a readable message with the values behind
 * it, so that a caller can react without parsing text. Some constructors compose the message from
 * their arguments, while others take it finished from the thrower. ByteCountText words the sizes
 * for the message about free space.
 */
#include <gaunt/tableset/table_set_errors.h>

#include <cstdio>

namespace gaunt::tableset {

OrderOutOfRange::OrderOutOfRange(Order order, std::int64_t value, std::int64_t lowest, std::int64_t highest,
                                 std::string rule)
    : std::out_of_range(std::string(order == Order::N ? "N" : "n") + " = " + std::to_string(value) +
                        " is out of range: " + rule),
      order_(order),
      value_(value),
      lowest_(lowest),
      highest_(highest),
      rule_(std::move(rule)) {}

ShardOutOfRange::ShardOutOfRange(std::int64_t index, std::int64_t count, std::string rule)
    : std::out_of_range("shard " + std::to_string(index) + "/" + std::to_string(count) + " is out of range: " + rule),
      index_(index),
      count_(count),
      rule_(std::move(rule)) {}

// The base is initialized before the members, so the message reads folder before it is moved from;
// the other constructors here that compose text from a moved argument rely on the same order.
FolderUnusable::FolderUnusable(std::filesystem::path folder, const std::string& reason)
    : std::runtime_error("folder " + folder.string() + " " + reason), folder_(std::move(folder)) {}

TableFilesPresent::TableFilesPresent(std::vector<std::filesystem::path> files, bool inTheWay, const std::string& what)
    : std::runtime_error(what), files_(std::move(files)), inTheWay_(inTheWay) {}

PresentFileUnfit::PresentFileUnfit(std::filesystem::path file, Holds holds, const std::string& what)
    : std::runtime_error(what), file_(std::move(file)), holds_(holds) {}

NotEnoughSpace::NotEnoughSpace(std::filesystem::path folder, std::uint64_t needed, std::uint64_t available)
    : std::runtime_error("the files need " + ByteCountText(needed) + ", but " + folder.string() + " has only " +
                         ByteCountText(available) + " free"),
      folder_(std::move(folder)),
      needed_(needed),
      available_(available) {}

MemoryTooSmall::MemoryTooSmall(std::int32_t N, std::int32_t n, std::uint64_t available, std::uint64_t needed)
    : std::invalid_argument("the memory handed in holds " + std::to_string(available) +
                            " elements, the coefficient table N = " + std::to_string(N) + ", n = " + std::to_string(n) +
                            " has " + std::to_string(needed) + " records"),
      N_(N),
      n_(n),
      available_(available),
      needed_(needed) {}

TableFileFailed::TableFileFailed(std::filesystem::path file, const std::string& what)
    : std::runtime_error(what), file_(std::move(file)) {}

// Gives the exact count and, from 1000 up, a rounded decimal size: 999 stays "999 bytes", 1234567
// becomes "1234567 bytes (1.23 MB)".
std::string ByteCountText(std::uint64_t bytes) {
    std::string text = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return text;
    double scaled = static_cast<double>(bytes);
    // Starts below the first unit because the loop runs at least once for 1000 or more, which
    // brings the index to 0. The largest 64-bit count takes six divisions and ends at about 18.4
    // EB, the last unit.
    int unit = -1;
    while (scaled >= 1000.0 && unit < 5) {
        scaled /= 1000.0;
        ++unit;
    }
    char shortText[32];
    std::snprintf(shortText, sizeof shortText, " (%.3g %s)", scaled, units[unit]);
    return text + shortText;
}

}  // namespace gaunt::tableset
