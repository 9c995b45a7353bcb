#pragma once
// One translation of a table of test cases, and its name in messages.
#include <string>

#include <gaunt/translation/translation.h>

namespace translation_test {

struct Case {
    int Nrows, Ncols;
    long double kd, theta, phi;
    gaunt::translation::Wave wave;
};

inline std::string Name(const Case& c) {
    return "N = (" + std::to_string(c.Nrows) + ", " + std::to_string(c.Ncols) +
           "), kd = " + std::to_string(static_cast<double>(c.kd)) +
           ", theta = " + std::to_string(static_cast<double>(c.theta)) +
           (c.wave == gaunt::translation::Wave::Outgoing ? ", outgoing" : ", regular");
}

}  // namespace translation_test
