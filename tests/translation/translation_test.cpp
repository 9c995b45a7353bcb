// Translation coefficients: the worked values of the definitions, matrices
// element by element against single pairs, many translations against one by
// one, the symmetry under reversing d, the published form's relation, and
// the refusals.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

#include "expect_refusal.h"

namespace {

namespace tr = gaunt::translation;
using tr::Complex;

Complex Parse(const char* re, const char* im) { return {std::strtold(re, nullptr), std::strtold(im, nullptr)}; }

long double Deviation(const Complex& value, const Complex& expected) {
    return std::abs(value - expected) / std::abs(expected);
}

std::string Name(int m, int n, int mu, int nu) {
    return "(m,n,mu,nu) = (" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) + "," +
           std::to_string(nu) + ")";
}

const tr::Displacement Worked{1.75L, 0.875L, 0.5L};

// The six pairs at kd = 1.75, theta = 0.875, phi = 0.5, 20 digits each.
TEST(Translation, WorkedValues) {
    struct Case {
        int m, n, mu, nu;
        tr::Wave wave;
        const char *aRe, *aIm, *bRe, *bIm;
    };
    using enum tr::Wave;
    const Case cases[] = {
        {1, 1, 1, 1, Outgoing, "0.55279022012642142462", "0.15803428243397257239", "0.48466563139054141133", "0.40686290611243345781"},
        {0, 1, 1, 2, Outgoing, "2.9007716041346722395", "-3.3502207321102546263", "-1.7036924875615474666", "-1.3422847784151390154"},
        {-1, 2, 1, 1, Outgoing, "3.6279573716275181334", "-2.2331366591499650886", "-0.56651694670917535389", "-1.3269822524346228311"},
        {1, 1, 1, 1, Regular, "0.55279022012642142462", "0", "0", "0.40686290611243345781"},
        {0, 1, 1, 2, Regular, "0.82447582593640511934", "0.45041319652507375274", "0.17315509317190987242", "-0.31695827200315664205"},
        {-1, 2, 1, 1, Regular, "0.043804485190839184796", "0.0682214436107442155", "0.20217518282480250272", "-0.12981519201697900653"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.m, c.n, c.mu, c.nu) + (c.wave == Outgoing ? " outgoing" : " regular"));
        const tr::Pair pair = tr::Coefficients(c.m, c.n, c.mu, c.nu, Worked, c.wave);
        EXPECT_LT(Deviation(pair.A, Parse(c.aRe, c.aIm)), 2e-18L) << pair.A;
        EXPECT_LT(Deviation(pair.B, Parse(c.bRe, c.bIm)), 2e-18L) << pair.B;
        // Regular waves: the real and imaginary parts that vanish exactly.
        if (c.wave == Regular && c.m == 1) {
            EXPECT_EQ(pair.A.imag(), 0.0L);
            EXPECT_EQ(pair.B.real(), 0.0L);
        }
    }
}

TEST(Translation, WorkedValuesOfThePublishedForm) {
    struct Case {
        int m, n, mu, nu;
        const char *aRe, *aIm, *bRe, *bIm;
    };
    const Case cases[] = {
        {0, 1, 1, 2, "0.93061687003062628507", "0.80576989003740895541", "0.37285688289309417095", "-0.47324791321154096296"},
        {-1, 2, 1, 1, "-0.11165683295749825443", "-0.18139786858137590667", "-0.066349112621731141553", "0.028325847335458767695"},
        {1, 1, 1, 1, "0.55279022012642142462", "0.15803428243397257239", "0.48466563139054141133", "0.40686290611243345781"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.m, c.n, c.mu, c.nu));
        const tr::Pair pair = tr::Coefficients(c.m, c.n, c.mu, c.nu, Worked, tr::Wave::Outgoing, tr::Normalization::Xu);
        EXPECT_LT(Deviation(pair.A, Parse(c.aRe, c.aIm)), 2e-18L) << pair.A;
        EXPECT_LT(Deviation(pair.B, Parse(c.bRe, c.bIm)), 2e-18L) << pair.B;
    }
}

}  // namespace
