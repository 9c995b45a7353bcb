// Writing the twenty position files of N = 20 (11,246,400 bytes), against
// writing the same twenty file sizes with a plain buffered stream: the
// difference is what computing the records costs on top of the disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gaunt/positions/position_file.h>
#include <gaunt/positions/position_layout.h>
#include "scratch_dir.h"

namespace {

constexpr std::int32_t WiscombeNumber = 20;

// Removes the entries but keeps the folder itself, so the next iteration can write into it. The
// removal is not recursive: a subfolder with content would make it throw.
void ClearDir(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry);
}

std::int64_t TotalBytes() {
    std::int64_t bytes = 0;
    // Four bytes per position record. The 2,811,600 records of the twenty files give 11,246,400
    // bytes.
    for (std::int32_t n = 1; n <= WiscombeNumber; ++n) bytes += 4 * gaunt::positions::RecordCount(WiscombeNumber, n);
    return bytes;
}

void BM_WritePositionFilesN20(benchmark::State& state) {
    const gaunt::cli::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    for (auto _ : state) {
        gaunt::positions::WritePositionFiles(WiscombeNumber, dir);
        // Clearing is not timed, and it gives the next iteration an empty folder to write the same
        // names into.
        state.PauseTiming();
        ClearDir(dir);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_WritePositionFilesN20)->Unit(benchmark::kMillisecond);

// The same twenty file sizes, filled with zeros through stdio's buffer.
void BM_PlainBufferedWriteSameSizes(benchmark::State& state) {
    const gaunt::cli::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    // One block of zeros serves every write, so filling memory costs nothing inside the loop.
    const std::vector<char> chunk(64 * 1024, 0);
    for (auto _ : state) {
        for (std::int32_t n = 1; n <= WiscombeNumber; ++n) {
            const auto path = dir / gaunt::positions::PositionFileName(WiscombeNumber, n);
            // The x makes fopen fail if the file already exists, so this loop depends on the
            // folder being cleared after each iteration.
            std::FILE* file = std::fopen(path.c_str(), "wbx");
            if (!file) {
                state.SkipWithError("cannot create file");
                return;
            }
            std::int64_t left = 4 * gaunt::positions::RecordCount(WiscombeNumber, n);
            while (left > 0) {
                // Full blocks until the rest is shorter: 150,000 bytes would go out as 65,536,
                // 65,536 and 18,928.
                const auto part = static_cast<std::size_t>(std::min<std::int64_t>(left, chunk.size()));
                if (std::fwrite(chunk.data(), 1, part, file) != part) {
                    state.SkipWithError("write failed");
                    // The early return would otherwise leave the stream open.
                    std::fclose(file);
                    return;
                }
                left -= static_cast<std::int64_t>(part);
            }
            // Closing flushes what stdio still holds, so a write error can first show up here. It
            // also puts that last flush inside the timed part.
            if (std::fclose(file) != 0) {
                state.SkipWithError("close failed");
                return;
            }
        }
        state.PauseTiming();
        ClearDir(dir);
        state.ResumeTiming();
    }
    // Both benchmarks report the same byte count per iteration, so their rates can be compared
    // directly.
    state.SetBytesProcessed(state.iterations() * TotalBytes());
}
BENCHMARK(BM_PlainBufferedWriteSameSizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
