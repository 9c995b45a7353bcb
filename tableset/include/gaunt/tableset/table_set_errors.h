#pragma once
// Why a table set could not be written or checked. Each kind carries the
// figures its message names, so that a front end can word its own message;
// what() is a complete sentence on its own. Paths appear as given, with any
// control characters they hold: escape them before showing them.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace gaunt::tableset {

// N or n outside what the request accepts, e.g. "N = 25 is out of range:
// coefficient tables by the recursion need 1 <= N <= 20". Which order it is,
// its bounds and the rule are fields, so that a front end words its own
// message without reading this one.
class OrderOutOfRange : public std::out_of_range {
public:
    enum class Order { N, n };
    // what() is "<name> = <value> is out of range: <rule>".
    OrderOutOfRange(Order order, std::int64_t value, std::int64_t lowest, std::int64_t highest, std::string rule);
    Order order() const noexcept { return order_; }
    // "N" or "n".
    std::string name() const { return order_ == Order::N ? "N" : "n"; }
    std::int64_t value() const noexcept { return value_; }
    std::int64_t lowest() const noexcept { return lowest_; }
    std::int64_t highest() const noexcept { return highest_; }
    // What the order must satisfy, e.g. "coefficient tables by the recursion
    // need 1 <= N <= 20 (beyond, its accuracy test fails)".
    const std::string& rule() const noexcept { return rule_; }

private:
    Order order_;
    std::int64_t value_, lowest_, highest_;
    std::string rule_;
};

// A shard K/M of a set outside 1 <= K <= M, e.g. "shard 3/2 is out of
// range: shard K of M needs 1 <= K <= M (...)". The rule is a field, as for
// OrderOutOfRange, so that a front end names the shard as it was typed.
class ShardOutOfRange : public std::out_of_range {
public:
    // what() is "shard <K>/<M> is out of range: <rule>".
    ShardOutOfRange(std::int64_t index, std::int64_t count, std::string rule);
    std::int64_t index() const noexcept { return index_; }
    std::int64_t count() const noexcept { return count_; }
    // What a shard must satisfy, e.g. "shard K of M needs 1 <= K <= M".
    const std::string& rule() const noexcept { return rule_; }

private:
    std::int64_t index_, count_;
    std::string rule_;
};

// The folder of the set does not exist, or is no folder.
class FolderUnusable : public std::runtime_error {
public:
    FolderUnusable(std::filesystem::path folder, const std::string& reason);
    const std::filesystem::path& folder() const noexcept { return folder_; }

private:
    std::filesystem::path folder_;
};

// Files of the set are present already (a run without skipping replaces
// nothing and writes nothing then), or entries of their names are not
// regular files (which no run skips).
class TableFilesPresent : public std::runtime_error {
public:
    TableFilesPresent(std::vector<std::filesystem::path> files, bool inTheWay, const std::string& what);
    const std::vector<std::filesystem::path>& files() const noexcept { return files_; }
    // Whether the entries are no regular files (then skipping does not help).
    bool inTheWay() const noexcept { return inTheWay_; }

private:
    std::vector<std::filesystem::path> files_;
    bool inTheWay_;
};

// A file present under a name of the set that a resume (skipping the files
// present) would keep, but that does not belong to the set the run writes:
// its size is not the one of its (N, n), or its first records are not what
// the run would write there. Checked for every file present before anything
// is written; the first such file is named, with what it holds.
class PresentFileUnfit : public std::runtime_error {
public:
    enum class Holds {
        WrongSize,               // a size other than its (N, n) demands
        RecursionValues,         // the window's recursion, in a correctly rounded run
        CorrectlyRoundedValues,  // correctly rounded values, in a run of the recursion
        Zeros,                   // zeros where records are never zero: a zeroed or sparse file
        OtherValues,             // coefficients of neither arithmetic
        OtherPositions,          // position records not of the layout of its (N, n)
        Unreadable,              // it could not be opened or read
    };
    PresentFileUnfit(std::filesystem::path file, Holds holds, const std::string& what);
    const std::filesystem::path& file() const noexcept { return file_; }
    Holds holds() const noexcept { return holds_; }

private:
    std::filesystem::path file_;
    Holds holds_;
};

// The files to write would take more space on disk (whole blocks, as
// free_space.h counts) than the folder's file system has free.
class NotEnoughSpace : public std::runtime_error {
public:
    NotEnoughSpace(std::filesystem::path folder, std::uint64_t needed, std::uint64_t available);
    const std::filesystem::path& folder() const noexcept { return folder_; }
    std::uint64_t needed() const noexcept { return needed_; }
    std::uint64_t available() const noexcept { return available_; }

private:
    std::filesystem::path folder_;
    std::uint64_t needed_, available_;
};

// Memory handed in for a table (TableIntoMemory) holds fewer elements than
// the table has records.
class MemoryTooSmall : public std::invalid_argument {
public:
    MemoryTooSmall(std::int32_t N, std::int32_t n, std::uint64_t available, std::uint64_t needed);
    std::int32_t N() const noexcept { return N_; }
    std::int32_t n() const noexcept { return n_; }
    std::uint64_t available() const noexcept { return available_; }  // elements handed in
    std::uint64_t needed() const noexcept { return needed_; }        // records of the table

private:
    std::int32_t N_, n_;
    std::uint64_t available_, needed_;
};

// Writing one file failed: the message names the file and the operating
// system's reason ("No space left on device", "File too large", ...) or the
// failure of the arithmetic. The file is not left behind; files finished
// before stay.
class TableFileFailed : public std::runtime_error {
public:
    TableFileFailed(std::filesystem::path file, const std::string& what);
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::filesystem::path file_;
};

// "1234567 bytes (1.23 MB)": byte counts as the messages give them.
std::string ByteCountText(std::uint64_t bytes);

}  // namespace gaunt::tableset
