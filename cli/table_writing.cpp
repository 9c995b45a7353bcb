/*
 * Runs the coefficient generator through host callbacks bound to two local flags and a message
 * list, and derives the result from them: complete only if the abort flag stayed lowered and no
 * message came.
 */
#include "table_writing.h"

#include "Gaunt_recursive.h"
#include "interrupt.h"

namespace gaunt_cli {

std::int64_t GroupCount(std::int32_t N, std::int32_t n) {
    if (N < 1 || n < 0) return 0;
    // Widened to 64 bits before multiplying. N = 2, n = 1 gives 3 * 2 * 4 = 24.
    return (2 * std::int64_t{n} + 1) * N * (std::int64_t{N} + 2);
}

CoefficientRunResult WriteCoefficientTable(std::int32_t N, std::int32_t n, const std::filesystem::path& file,
                                           const std::function<void()>& onGroup) {
    std::int32_t stopRequest = FlagLowered;
    std::int32_t runAborted = FlagLowered;
    CoefficientRunResult result;
    TableRunHost host;
    host.processMessages = [&] {
        if (onGroup) onGroup();
        if (InterruptRequested()) stopRequest = FlagRaised;
    };
    host.showMessage = [&](const std::string& message) { result.messages.push_back(OneLine(message)); };
    host.stopRequest = &stopRequest;
    host.runAborted = &runAborted;
    // The casts keep 8 bits, so N and n must already fit.
    WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n), file.string(), host);
    result.complete = runAborted == FlagLowered && result.messages.empty();
    return result;
}

std::string OneLine(const std::string& message) {
    std::string line;
    bool pendingSpace = false;
    for (char c : message) {
        if (c == '\n' || c == '\r' || c == ' ') {
            pendingSpace = true;
            continue;
        }
        // A space is written only before a later character, so "a\n\r b " becomes "a b".
        if (pendingSpace && !line.empty()) line += ' ';
        pendingSpace = false;
        line += c;
    }
    return line;
}

}  // namespace gaunt_cli
