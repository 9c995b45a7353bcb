#pragma once
// Writing the files of one table (N, n) for the command line: the kernel's
// coefficient generator and the position writer, run headless.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gaunt_cli {

// Groups (m, nu, mu) of one table: (2n + 1) N (N + 2).
std::int64_t GroupCount(std::int32_t N, std::int32_t n);

struct CoefficientRunResult {
    bool complete = false;               // the file exists and is whole
    std::vector<std::string> messages;   // what the generator said, line breaks tidied
};

// Runs WriteCoefficientFile for N and n into `file`. `onGroup` is called once
// per group (before it is computed). An interrupt (interrupt.h) stops the run
// at the next group; the generator then deletes its partial file. Any message
// of the generator (file exists, accuracy warning) means the run did not
// produce the file.
CoefficientRunResult WriteCoefficientTable(std::int32_t N, std::int32_t n, const std::filesystem::path& file,
                                           const std::function<void()>& onGroup = {});

// The generator's message boxes break lines with LF CR pairs; on a terminal
// they read better as one line.
std::string OneLine(const std::string& message);

}  // namespace gaunt_cli
