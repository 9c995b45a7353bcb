/*
 * Passes command-line input to the shared check functions and turns a refusal into the argument at
 * fault and a one-line message. An empty optional means success; for a single coefficient the
 * parsed indices then come back through the reference.
 */
#include "request_checks.h"

#include <variant>

#include "table_writing.h"

namespace gaunt_cli {

std::optional<Refusal> SingleRequestRefusal(const std::vector<std::string>& texts, GauntIndices& indices) {
    // texts must hold at least five entries, in the order m, n, mu, nu, p; here they are matched
    // to their fields by name.
    const IndexTexts fields{.n = texts[1], .m = texts[0], .nu = texts[3], .mu = texts[2], .p = texts[4]};
    const auto checked = CheckSingleRequest(fields);
    if (const auto* refusal = std::get_if<IndexRefusal>(&checked)) {
        static const char* const names[] = {"n", "m", "nu", "mu", "p"};  // IndexField order
        return Refusal{names[static_cast<int>(refusal->field)], OneLine(refusal->message)};
    }
    indices = std::get<GauntIndices>(checked);
    return std::nullopt;
}

std::string ToText(const GauntIndices& at) {
    return "a(" + std::to_string(at.m) + "," + std::to_string(at.n) + "," + std::to_string(at.mu) + "," +
           std::to_string(at.nu) + "," + std::to_string(at.p) + ")";
}

std::optional<Refusal> TableRequestRefusal(std::int32_t N, std::int32_t n) {
    const auto checked = CheckTableOrder(N, n);
    const auto* message = std::get_if<std::string>(&checked);
    if (message == nullptr) return std::nullopt;
    // The entry message concerns both numbers, the range message N alone.
    return Refusal{*message == kTableEntryMessage ? "N, n" : "N", OneLine(*message)};
}

std::optional<Refusal> WiscombeNumberRefusal(std::int32_t N) {
    std::optional<Refusal> refusal = TableRequestRefusal(N, 1);
    // The caller gave no n, so a refusal labelled "N, n" is put down to N alone.
    if (refusal) refusal->argument = "N";
    return refusal;
}

}  // namespace gaunt_cli
