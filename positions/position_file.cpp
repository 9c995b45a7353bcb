#include <gaunt/positions/position_file.h>

#include <vector>

#include <gaunt/positions/position_layout.h>

namespace gaunt::positions {

namespace {

// Each block of records goes to the file as one write; a stop is asked for
// before each, so that a large file (17 GB for N = 214) stops within one
// block. A multiple of 4, and larger than any group (4 (n + 1) bytes).
constexpr std::size_t BlockBytes = 64 * 1024;

void PutRecord(unsigned char* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    out[0] = static_cast<unsigned char>(bits);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits >> 16);
    out[3] = static_cast<unsigned char>(bits >> 24);
}

}  // namespace

std::string WiscombeNumberTooLargeMessage(std::int32_t N) {
    return "The Max. Wiscombe Number " + std::to_string(N) + " is too large: the slot numbers of " +
           PositionFileName(N, N) + " would not fit into 32 bits! Process aborted!";
}

std::vector<std::uint64_t> PositionFileSizes(std::int32_t N) {
    std::vector<std::uint64_t> sizes;
    for (std::int32_t n = 1; n <= N; ++n) sizes.push_back(4 * static_cast<std::uint64_t>(RecordCount(N, n)));
    return sizes;
}

std::string PositionSpaceMessage(std::int32_t N, const std::string& needed, const std::string& available) {
    return "The position files for the Max. Wiscombe Number " + std::to_string(N) + " need " + needed +
           " bytes, but only " + available + " bytes are free! Process aborted!";
}

ENotEnoughSpace::ENotEnoughSpace(std::int32_t N, std::uint64_t needed, std::uint64_t available)
    : platform::Exception(PositionSpaceMessage(N, std::to_string(needed), std::to_string(available))),
      N_(N),
      needed_(needed),
      available_(available) {}

void CheckPositionRun(std::int32_t N, const std::function<platform::FreeSpace()>& freeSpace) {
    if (N <= 0) return;
    if (!SlotsFit(N, N)) throw EWiscombeNumberTooLarge(WiscombeNumberTooLargeMessage(N));
    const platform::SpaceCheck space = platform::CheckFreeSpace(PositionFileSizes(N), freeSpace());
    if (!space.Fits()) throw ENotEnoughSpace(N, space.needed, space.available);
}

namespace {

// The records of the file for N and n, for callers that have made sure
// its slot numbers fit (counting them walks every group once more).
bool WriteRecords(std::int32_t N, std::int32_t n, platform::ExclusiveFile& file, const StopRequest& stopRequested) {
    const auto stopped = [&] { return stopRequested && stopRequested(); };

    const std::size_t groupBytes = 4 * (static_cast<std::size_t>(n) + 1);
    std::vector<unsigned char> block(BlockBytes);
    std::size_t used = 0;
    std::int32_t slot = 0;
    for (std::int32_t m = -n; m <= n; ++m) {
        for (std::int32_t nu = 1; nu <= N; ++nu) {
            for (std::int32_t mu = -nu; mu <= nu; ++mu) {
                if (used + groupBytes > block.size()) {
                    if (stopped()) return false;
                    file.Write(block.data(), used);
                    used = 0;
                }
                const std::int32_t bound = GroupBound(m, n, mu, nu);
                for (std::int32_t q = 0; q <= n; ++q, used += 4) PutRecord(&block[used], q <= bound ? slot++ : NoSlot);
            }
        }
    }
    if (stopped()) return false;
    file.Write(block.data(), used);
    return true;
}

bool WriteFile(std::int32_t N, std::int32_t n, const std::filesystem::path& path, const StopRequest& stopRequested) {
    platform::ExclusiveFile file(path.string());  // dropped on a stop, a failure or an exception
    if (!WriteRecords(N, n, file, stopRequested)) return false;
    file.Close();
    return true;
}

}  // namespace

bool WritePositionRecords(std::int32_t N, std::int32_t n, platform::ExclusiveFile& file,
                          const StopRequest& stopRequested) {
    if (!SlotsFit(N, n)) throw EWiscombeNumberTooLarge(WiscombeNumberTooLargeMessage(N));
    return WriteRecords(N, n, file, stopRequested);
}

bool WritePositionFile(std::int32_t N, std::int32_t n, const std::filesystem::path& path,
                       const StopRequest& stopRequested) {
    if (!SlotsFit(N, n)) throw EWiscombeNumberTooLarge(WiscombeNumberTooLargeMessage(N));
    return WriteFile(N, n, path, stopRequested);
}

void WritePositionFiles(std::int32_t N, const std::filesystem::path& dir) {
    // The file for n = N has the most slots of the run: when its slot
    // numbers fit, so do those of every other file.
    if (N > 0 && !SlotsFit(N, N)) throw EWiscombeNumberTooLarge(WiscombeNumberTooLargeMessage(N));

    for (std::int32_t n = 1; n <= N; ++n) {
        const std::string name = PositionFileName(N, n);
        const std::filesystem::path path = dir / name;
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) {
            throw EFileExistsError("File " + name + " already exists! Process aborted!");
        }
        WriteFile(N, n, path, {});
    }
}

}  // namespace gaunt::positions
