#pragma once
// Observation and control of the evaluator's exact path, for tests and
// benchmarks: how many values the proven bound could not decide, and a switch
// that sends every value down the exact path.
#include <cstdint>

namespace gaunt::correctly_rounded::probe {

// Values rounded by exact rational arithmetic since the program started
// (exact zeros are not counted: the exact Racah sum detects them directly).
std::uint64_t ExactPathCount();

// While an instance lives, every non-zero value takes the exact path, in all
// threads.
class ForceExactPath {
public:
    ForceExactPath();
    ~ForceExactPath();
    ForceExactPath(const ForceExactPath&) = delete;
    ForceExactPath& operator=(const ForceExactPath&) = delete;
};

}  // namespace gaunt::correctly_rounded::probe
