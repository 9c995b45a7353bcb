#pragma once
// The calculator window's refusals, applied to command-line arguments so
// that gaunt-tables refuses exactly what the window refuses, with its texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table_request.h"

namespace gaunt_cli {

struct Refusal {
    std::string argument;  // the argument at fault, e.g. "p" or "N"
    std::string message;   // the window's message, on one line
};

// The single-mode checks on the texts of m, n, mu, nu, p: read and tested in
// the window's order n, m, nu, mu, p; the first fault speaks.
std::optional<Refusal> SingleRequestRefusal(const std::vector<std::string>& texts, GauntIndices& indices);

// How the commands name a coefficient: "a(m,n,mu,nu,p)".
std::string ToText(const GauntIndices& at);

// The table-mode checks of N and n (1 <= n <= N <= 20).
std::optional<Refusal> TableRequestRefusal(std::int32_t N, std::int32_t n);

// The same check for a command that takes N alone (n = 1 is admissible
// beside every valid N).
std::optional<Refusal> WiscombeNumberRefusal(std::int32_t N);

}  // namespace gaunt_cli
