#pragma once
// The kinds of a translation coefficient and their one spelling on every
// interface (command line, Python, Fortran, C):
//   wave           "outgoing" (h_n^(1), valid inside the distance kd) or
//                  "regular" (j_n, valid everywhere);
//   normalization  "plain" (the plain waves of the addition theorem),
//                  "xu" (the published form, scaled by E_{mu nu}/E_mn), or
//                  "orthonormal" (waves of unit norm on the sphere, scaled
//                  by gamma_{mu nu}/gamma_mn; usable in double).
#include <optional>
#include <string_view>

namespace gaunt::format {

enum class Wave { Outgoing, Regular };
enum class Normalization { Plain, Xu, Orthonormal };

constexpr std::string_view WaveName(Wave wave) { return wave == Wave::Outgoing ? "outgoing" : "regular"; }

constexpr std::optional<Wave> WaveNamed(std::string_view name) {
    for (Wave w : {Wave::Outgoing, Wave::Regular})
        if (name == WaveName(w)) return w;
    return std::nullopt;
}

// For messages: "outgoing or regular".
constexpr std::string_view WaveChoices = "outgoing or regular";

constexpr std::string_view NormalizationName(Normalization z) {
    switch (z) {
        case Normalization::Plain: return "plain";
        case Normalization::Xu: return "xu";
        case Normalization::Orthonormal: return "orthonormal";
    }
    return "plain";
}

constexpr std::optional<Normalization> NormalizationNamed(std::string_view name) {
    for (Normalization z : {Normalization::Plain, Normalization::Xu, Normalization::Orthonormal})
        if (name == NormalizationName(z)) return z;
    return std::nullopt;
}

// For messages: "plain, xu or orthonormal".
constexpr std::string_view NormalizationChoices = "plain, xu or orthonormal";

}  // namespace gaunt::format
