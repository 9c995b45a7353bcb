#include "rotated_translation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "checks.h"
#include "coaxial.h"
#include "coaxial_sizes.h"
#include "direct_rows.h"
#include "element_bounds.h"
#include "rotation.h"
#include "spherical_bessel.h"
#include "wave_table.h"

namespace gaunt::translation::detail {

namespace {

std::size_t Index(int n, int m) { return static_cast<std::size_t>(MatrixIndex(n, m)); }

long double Sign(int k) { return k % 2 == 0 ? 1.0L : -1.0L; }

// u += s v for a real s, and the complex products, written out.
Complex Times(const Complex& u, const Complex& v) {
    return {u.real() * v.real() - u.imag() * v.imag(), u.real() * v.imag() + u.imag() * v.real()};
}

// e^{ik phi} for |k| <= top.
class Phases {
public:
    Phases(int top, long double phi) : top_(top), values_(2 * static_cast<std::size_t>(top) + 1) {
        for (int k = -top; k <= top; ++k) values_[static_cast<std::size_t>(k + top)] = UnitPhase(k, phi);
    }
    const Complex& operator()(int k) const { return values_[static_cast<std::size_t>(k + top_)]; }

private:
    int top_;
    std::vector<Complex> values_;
};

// The waves of degree n of every part (p or q of each vector, `parts` of
// them `stride` apart) turned into the frame whose z axis is d:
//   out_k = (-1)^k sum_mu d^n_{mu k} (-1)^mu e^{i mu phi} in_mu,
// one pass over the block for all parts.
void RotateIn(const WignerD& rotation, const Phases& phases, const Complex* in, Complex* out, std::size_t parts,
              std::size_t stride, std::vector<long double>& work) {
    const int n = rotation.Degree();
    const auto side = static_cast<std::size_t>(2 * n + 1);
    work.assign(2 * parts * side, 0.0L);
    const long double* block = rotation.Block();
    for (int mu = -n; mu <= n; ++mu) {
        const long double* row = block + static_cast<std::size_t>(mu + n) * side;
        const Complex phase = Sign(mu) * phases(mu);
        for (std::size_t part = 0; part < parts; ++part) {
            const Complex value = Times(phase, in[part * stride + static_cast<std::size_t>(mu + n)]);
            const long double vr = value.real(), vi = value.imag();
            if (vr == 0.0L && vi == 0.0L) continue;
            long double* re = work.data() + 2 * part * side;
            long double* im = re + side;
            for (std::size_t k = 0; k < side; ++k) {
                re[k] += row[k] * vr;
                im[k] += row[k] * vi;
            }
        }
    }
    for (std::size_t part = 0; part < parts; ++part) {
        const long double* re = work.data() + 2 * part * side;
        const long double* im = re + side;
        for (int k = -n; k <= n; ++k) {
            const long double s = Sign(k);
            const auto i = static_cast<std::size_t>(k + n);
            out[part * stride + i] = {s * re[i], s * im[i]};
        }
    }
}

// And back: out_m = (-1)^m e^{-im phi} sum_k d^n_{mk} (-1)^k in_k.
void RotateOut(const WignerD& rotation, const Phases& phases, const Complex* in, Complex* out, std::size_t parts,
               std::size_t stride, std::vector<long double>& work) {
    const int n = rotation.Degree();
    const auto side = static_cast<std::size_t>(2 * n + 1);
    work.resize(2 * parts * side);
    for (std::size_t part = 0; part < parts; ++part) {
        long double* re = work.data() + 2 * part * side;
        long double* im = re + side;
        for (int k = -n; k <= n; ++k) {
            const auto i = static_cast<std::size_t>(k + n);
            re[i] = Sign(k) * in[part * stride + i].real();
            im[i] = Sign(k) * in[part * stride + i].imag();
        }
    }
    const long double* block = rotation.Block();
    for (int m = -n; m <= n; ++m) {
        const long double* row = block + static_cast<std::size_t>(m + n) * side;
        const Complex phase = Sign(m) * phases(-m);
        for (std::size_t part = 0; part < parts; ++part) {
            const long double* re = work.data() + 2 * part * side;
            const long double* im = re + side;
            long double sr = 0.0L, si = 0.0L;
            for (std::size_t k = 0; k < side; ++k) {
                sr += row[k] * re[k];
                si += row[k] * im[k];
            }
            out[part * stride + static_cast<std::size_t>(m + n)] = Times(phase, Complex(sr, si));
        }
    }
}

// v += [[A, sB], [sB, A]] u on the waves of order `order` (s its sign) of
// one vector pair: as (A + sB)(p + q) and (A - sB)(p - q), half the
// products of the four blocks, the order's columns gathered first.
void Coaxial(const CoaxialTranslation& coaxial, int Nrows, int Ncols, int order, const Complex* u, Complex* v,
             std::vector<Complex>& gathered) {
    const int first = coaxial.First();
    const std::size_t C = static_cast<std::size_t>(MatrixSize(Ncols)), R = static_cast<std::size_t>(MatrixSize(Nrows));
    const std::size_t stride = coaxial.Stride();
    gathered.resize(2 * stride);
    for (int nu = first; nu <= Ncols; ++nu) {
        const auto at = static_cast<std::size_t>(nu * (nu + 1) + order - 1);
        gathered[static_cast<std::size_t>(nu - first)] = u[at] + u[C + at];
        gathered[stride + static_cast<std::size_t>(nu - first)] = u[at] - u[C + at];
    }
    const Complex* sum = gathered.data();
    const Complex* difference = sum + stride;
    const long double s = order < 0 ? -1.0L : 1.0L;
    for (int n = first; n <= Nrows; ++n) {
        const Complex* a = coaxial.A() + static_cast<std::size_t>(n - first) * stride;
        const Complex* b = coaxial.B() + static_cast<std::size_t>(n - first) * stride;
        long double pr = 0.0L, pi = 0.0L, mr = 0.0L, mi = 0.0L;
        for (std::size_t i = 0; i < stride; ++i) {
            const long double br = s * b[i].real(), bi = s * b[i].imag();
            const long double plusR = a[i].real() + br, plusI = a[i].imag() + bi;
            const long double minusR = a[i].real() - br, minusI = a[i].imag() - bi;
            pr += plusR * sum[i].real() - plusI * sum[i].imag();
            pi += plusR * sum[i].imag() + plusI * sum[i].real();
            mr += minusR * difference[i].real() - minusI * difference[i].imag();
            mi += minusR * difference[i].imag() + minusI * difference[i].real();
        }
        const auto at = static_cast<std::size_t>(n * (n + 1) + order - 1);
        v[at] += Complex((pr + mr) / 2.0L, (pi + mi) / 2.0L);
        v[R + at] += Complex((pr - mr) / 2.0L, (pi - mi) / 2.0L);
    }
}

}  // namespace

void ApplyByRotation(int Nrows, int Ncols, const Displacement& d, Wave w, const Complex* x, Complex* y,
                     std::size_t count, const Poll& poll) {
    CheckOrder(Nrows);
    CheckOrder(Ncols);
    CheckDisplacement(d);
    const std::size_t C = static_cast<std::size_t>(MatrixSize(Ncols)), R = static_cast<std::size_t>(MatrixSize(Nrows));
    const Phases phases(std::max(Nrows, Ncols), d.phi);
    std::vector<long double> work;
    std::vector<Complex> gathered;

    // Into the frame of d.
    std::vector<Complex> u(count * 2 * C);
    {
        WignerD rotation(d.theta, Ncols);
        rotation.Advance();
        for (int nu = 1; nu <= Ncols; ++nu) {
            rotation.Advance();
            RotateIn(rotation, phases, x + Index(nu, -nu), u.data() + Index(nu, -nu), 2 * count, C, work);
            if (poll) poll();
        }
    }
    // Along it.
    std::vector<Complex> v(count * 2 * R);
    CoaxialTranslation coaxial(Nrows, Ncols, d.kd, w);
    for (int m = 0; m <= std::min(Nrows, Ncols); ++m) {
        coaxial.Advance();
        for (std::size_t vector = 0; vector < count; ++vector) {
            Coaxial(coaxial, Nrows, Ncols, m, u.data() + vector * 2 * C, v.data() + vector * 2 * R, gathered);
            if (m > 0)
                Coaxial(coaxial, Nrows, Ncols, -m, u.data() + vector * 2 * C, v.data() + vector * 2 * R, gathered);
        }
        if (poll) poll();
    }
    // And back.
    WignerD rotation(d.theta, Nrows);
    rotation.Advance();
    for (int n = 1; n <= Nrows; ++n) {
        rotation.Advance();
        RotateOut(rotation, phases, v.data() + Index(n, -n), y + Index(n, -n), 2 * count, R, work);
        if (poll) poll();
    }
}

long double RotationBoundMultiple(int n, int nu) { return static_cast<long double>(4 * (n + nu) + 32); }

void RowsByRotation(int Nrows, int Ncols, const Displacement& d, Wave w, int firstRow, int endRow, const RowSink& sink,
                    const Poll& poll, const RowBoundSink& bounds) {
    CheckOrder(Nrows);
    CheckOrder(Ncols);
    CheckDisplacement(d);
    const int R = MatrixSize(Nrows);
    if (firstRow < 0 || endRow > R || firstRow > endRow)
        throw IndexOutOfRange("translation rows [" + std::to_string(firstRow) + ", " + std::to_string(endRow) +
                              ") do not lie within the " + std::to_string(R) + " rows of order " +
                              std::to_string(Nrows));
    if (firstRow == endRow) return;
    const auto C = static_cast<std::size_t>(MatrixSize(Ncols));
    const Phases phases(Nrows + Ncols, d.phi);

    // Every order's coaxial coefficients, and every degree's rotation.
    const int orders = std::min(Nrows, Ncols);
    std::vector<std::vector<Complex>> coaxialA, coaxialB;
    std::vector<std::size_t> strides;
    {
        CoaxialTranslation coaxial(Nrows, Ncols, d.kd, w);
        for (int m = 0; m <= orders; ++m) {
            coaxial.Advance();
            const std::size_t size = static_cast<std::size_t>(Nrows - coaxial.First() + 1) * coaxial.Stride();
            coaxialA.emplace_back(coaxial.A(), coaxial.A() + size);
            coaxialB.emplace_back(coaxial.B(), coaxial.B() + size);
            strides.push_back(coaxial.Stride());
            if (poll) poll();
        }
    }
    std::vector<std::vector<long double>> blocks;
    {
        WignerD rotation(d.theta, std::max(Nrows, Ncols));
        for (int n = 0; n <= std::max(Nrows, Ncols); ++n) {
            rotation.Advance();
            const auto side = static_cast<std::size_t>(2 * n + 1);
            blocks.emplace_back(rotation.Block(), rotation.Block() + side * side);
        }
    }

    // Each block folded over k -> -k: d_{mu k} +- (-1)^k d_{mu,-k}, k = 0..nu
    // (the minus one 0 at k = 0), rows (n, m) and (n, -m) coming as the sum
    // and difference of two sums over k >= 0 (the order -k has the same A
    // and the opposite B).
    std::vector<std::vector<long double>> plus, minus;
    for (int nu = 0; nu <= Ncols; ++nu) {
        const auto side = static_cast<std::size_t>(2 * nu + 1), half = static_cast<std::size_t>(nu + 1);
        const long double* block = blocks[static_cast<std::size_t>(nu)].data();
        std::vector<long double> p(side * half), q(side * half);
        for (std::size_t row = 0; row < side; ++row)
            for (int k = 0; k <= nu; ++k) {
                const long double here = block[row * side + static_cast<std::size_t>(nu + k)];
                const long double there = Sign(k) * block[row * side + static_cast<std::size_t>(nu - k)];
                p[row * half + static_cast<std::size_t>(k)] = k == 0 ? here : here + there;
                q[row * half + static_cast<std::size_t>(k)] = k == 0 ? 0.0L : here - there;
            }
        plus.push_back(std::move(p));
        minus.push_back(std::move(q));
    }
    const auto coaxialAt = [&](int k, int n, int nu) {
        const int first = k == 0 ? 1 : k;
        const std::size_t at = static_cast<std::size_t>(n - first) * strides[static_cast<std::size_t>(k)] +
                               static_cast<std::size_t>(nu - first);
        return std::pair{coaxialA[static_cast<std::size_t>(k)][at], coaxialB[static_cast<std::size_t>(k)][at]};
    };

    // Where bounds are wanted: sum_k |d^n_{mk}| |C^k| |d^nu_{mu k}| of A and
    // B, for rows (n, m) and (n, -m) (|d^n_{-m,k}| = |d^n_{m,-k}|), C each
    // from sizes.data() on, row (n, m)'s A and B first.
    // The coaxial values' errors are taken relative to the sizes their
    // recurrences carry (coaxial_sizes.h): a value far below the terms it
    // was formed from (|A^k| ~ 1e-9 beside errors of 1e-20 for the regular
    // wave at kd = 50) keeps the error of their scale.
    std::vector<std::vector<long double>> coaxialSizeA, coaxialSizeB;
    if (bounds) {
        CoaxialSizes coaxial(Nrows, Ncols, d.kd, w);
        for (int k = 0; k <= orders; ++k) {
            coaxial.Advance();
            const int first = k == 0 ? 1 : k;
            std::vector<long double> a, b;
            for (int n = first; n <= Nrows; ++n)
                for (int nu = first; nu <= Ncols; ++nu) {
                    a.push_back(coaxial.A(n, nu));
                    b.push_back(coaxial.B(n, nu));
                }
            coaxialSizeA.push_back(std::move(a));
            coaxialSizeB.push_back(std::move(b));
        }
    }
    // Wigner's d oscillates too: an entry near a zero keeps the error of its
    // neighbours' size, so each entry's size is the largest modulus among it
    // and its four neighbours; at the poles the matrices are exact (the
    // identity or its mirror), and each entry is its own size.
    const bool exactRotation = d.theta == 0.0L || d.theta == std::numbers::pi_v<long double>;
    std::vector<std::vector<long double>> envelopes;
    if (bounds)
        for (const std::vector<long double>& block : blocks) {
            const auto side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(block.size()))));
            std::vector<long double> envelope(block.size());
            const auto size = [&](int x, int y) {
                if (x < 0 || y < 0 || x >= side || y >= side) return 0.0L;
                return std::fabs(block[static_cast<std::size_t>(x * side + y)]);
            };
            if (exactRotation) {
                for (int x = 0; x < side; ++x)
                    for (int y = 0; y < side; ++y) envelope[static_cast<std::size_t>(x * side + y)] = size(x, y);
                envelopes.push_back(std::move(envelope));
                continue;
            }
            for (int x = 0; x < side; ++x)
                for (int y = 0; y < side; ++y)
                    envelope[static_cast<std::size_t>(x * side + y)] =
                        std::max({size(x, y), size(x - 1, y), size(x + 1, y), size(x, y - 1), size(x, y + 1)});
            envelopes.push_back(std::move(envelope));
        }
    std::vector<long double> sizes(bounds ? 4 * C : 0);
    const auto sizesOfRows = [&](int n, int m) {
        const long double* rowN = envelopes[static_cast<std::size_t>(n)].data() +
                                  static_cast<std::size_t>(m + n) * static_cast<std::size_t>(2 * n + 1) +
                                  static_cast<std::size_t>(n);
        for (int nu = 1; nu <= Ncols; ++nu) {
            const int top = std::min(n, nu);
            const auto side = static_cast<std::size_t>(2 * nu + 1);
            for (int mu = -nu; mu <= nu; ++mu) {
                const long double* D = envelopes[static_cast<std::size_t>(nu)].data() +
                                       static_cast<std::size_t>(mu + nu) * side + static_cast<std::size_t>(nu);
                // The rows m and -m come as the half sum and difference of
                // two folded sums over k and -k (and the columns likewise):
                // each carries the errors of both, so both take the sizes
                // of the terms k and -k of either.
                long double sa = 0.0L, sb = 0.0L;
                for (int k = 0; k <= top; ++k) {
                    const int first = k == 0 ? 1 : k;
                    const auto order = static_cast<std::size_t>(k);
                    const std::size_t at =
                        static_cast<std::size_t>(n - first) * strides[order] + static_cast<std::size_t>(nu - first);
                    const long double size =
                        (std::fabs(rowN[k]) + std::fabs(rowN[-k])) * (std::fabs(D[k]) + std::fabs(D[-k]));
                    sa += size * coaxialSizeA[order][at];
                    sb += size * coaxialSizeB[order][at];
                }
                const std::size_t at = Index(nu, mu);
                sizes[at] = sizes[2 * C + at] = sa;
                sizes[C + at] = sizes[3 * C + at] = sb;
            }
        }
    };

    // Rows (n, m) and (n, -m), m >= 0, into a, b and (for m > 0) a2, b2.
    std::vector<long double> work;
    const auto pairOfRows = [&](int n, int m, Complex* a, Complex* b, Complex* a2, Complex* b2) {
        const long double* rowN = blocks[static_cast<std::size_t>(n)].data() +
                                  static_cast<std::size_t>(m + n) * static_cast<std::size_t>(2 * n + 1) +
                                  static_cast<std::size_t>(n);  // rowN[k] = d^n_{mk}
        for (int nu = 1; nu <= Ncols; ++nu) {
            const int top = std::min(n, nu);
            const auto count = static_cast<std::size_t>(top + 1);
            // c+-_k = e_k +- (-1)^k e_-k for e_k = d^n_{mk} A^|k|, and g+-_k likewise
            // for f_k = sign(k) d^n_{mk} B^|k|: re and im of each, 8 arrays.
            work.assign(8 * count, 0.0L);
            long double *cpr = work.data(), *cpi = cpr + count, *cmr = cpi + count, *cmi = cmr + count;
            long double *gpr = cmi + count, *gpi = gpr + count, *gmr = gpi + count, *gmi = gmr + count;
            for (int k = 0; k <= top; ++k) {
                const auto [A, B] = coaxialAt(k, n, nu);
                const long double up = rowN[k], down = Sign(k) * rowN[-k];
                const auto i = static_cast<std::size_t>(k);
                const long double sum = k == 0 ? 2.0L * up : up + down, difference = k == 0 ? 0.0L : up - down;
                cpr[i] = sum * A.real();
                cpi[i] = sum * A.imag();
                cmr[i] = difference * A.real();
                cmi[i] = difference * A.imag();
                // f_-k = -d^n_{m,-k} B^k: the roles of sum and difference swap.
                gpr[i] = difference * B.real();
                gpi[i] = difference * B.imag();
                gmr[i] = sum * B.real();
                gmi[i] = sum * B.imag();
            }
            const auto side = static_cast<std::size_t>(nu + 1);
            for (int mu = -nu; mu <= nu; ++mu) {
                const long double* P =
                    plus[static_cast<std::size_t>(nu)].data() + static_cast<std::size_t>(mu + nu) * side;
                const long double* M =
                    minus[static_cast<std::size_t>(nu)].data() + static_cast<std::size_t>(mu + nu) * side;
                // Two loops of four sums each: the x87 stack holds eight values.
                long double xpr = 0.0L, xpi = 0.0L, xmr = 0.0L, xmi = 0.0L;
                for (std::size_t i = 0; i < count; ++i) {
                    xpr += cpr[i] * P[i];
                    xpi += cpi[i] * P[i];
                    xmr += cmr[i] * M[i];
                    xmi += cmi[i] * M[i];
                }
                long double ypr = 0.0L, ypi = 0.0L, ymr = 0.0L, ymi = 0.0L;
                for (std::size_t i = 0; i < count; ++i) {
                    ypr += gpr[i] * P[i];
                    ypi += gpi[i] * P[i];
                    ymr += gmr[i] * M[i];
                    ymi += gmi[i] * M[i];
                }
                const std::size_t at = Index(nu, mu);
                const Complex phase = Sign(m + mu) * phases(mu - m);
                a[at] = Times(phase, Complex((xpr + xmr) / 2.0L, (xpi + xmi) / 2.0L));
                b[at] = Times(phase, Complex((ypr + ymr) / 2.0L, (ypi + ymi) / 2.0L));
                if (a2 == nullptr) continue;
                // (-1)^m S(-m) = (X+ - X-)/2 and -(Y+ - Y-)/2, times (-1)^(-m+mu) e^{i(mu+m) phi}.
                const Complex phase2 = Sign(mu) * phases(mu + m);
                a2[at] = Times(phase2, Complex((xpr - xmr) / 2.0L, (xpi - xmi) / 2.0L));
                b2[at] = Times(phase2, Complex((ymr - ypr) / 2.0L, (ymi - ypi) / 2.0L));
            }
            if (poll && nu % 32 == 0) poll();
        }
    };

    // Rows (n, -m) and (n, m) computed together when both are asked for, the
    // later one held until its turn (within a memory budget).
    constexpr std::size_t HeldBudget = std::size_t{256} << 20;
    std::vector<Complex> a(C), b(C), spareA(C), spareB(C);
    std::map<int, std::vector<Complex>> held;  // row: its a then b
    std::map<int, std::vector<long double>> heldSizes;
    std::vector<std::vector<Complex>> spare;
    // The rows' bounds from their sizes: u times a multiple (row_maker.cpp).
    std::vector<long double> rowBounds(bounds ? 2 * C : 0);
    const auto giveBounds = [&](int row, const long double* size) {
        const int n = DegreeOf(static_cast<std::size_t>(row));
        for (int nu = 1; nu <= Ncols; ++nu) {
            const long double multiple = (RotationBoundMultiple(n, nu) + std::min(d.kd, 1e5L)) * Roundoff;
            for (int mu = -nu; mu <= nu; ++mu) {
                const std::size_t at = Index(nu, mu);
                rowBounds[at] = multiple * size[at];
                rowBounds[C + at] = multiple * size[C + at];
            }
        }
        bounds(row, rowBounds.data(), rowBounds.data() + C);
    };
    for (int row = firstRow; row < endRow; ++row) {
        if (const auto found = held.find(row); found != held.end()) {
            if (bounds) {
                giveBounds(row, heldSizes[row].data());
                heldSizes.erase(row);
            }
            sink(row, found->second.data(), found->second.data() + C);
            spare.push_back(std::move(found->second));  // its memory serves the next held row
            held.erase(found);
            if (poll) poll();
            continue;
        }
        int n = static_cast<int>(std::sqrt(static_cast<double>(row) + 1.0));
        while (n * n - 1 > row) --n;
        while ((n + 1) * (n + 1) - 1 <= row) ++n;
        const int m = row - n * (n + 1) + 1;
        const int partner = MatrixIndex(n, -m);
        const bool together = m < 0 && partner < endRow && (held.size() + 1) * 2 * C * sizeof(Complex) <= HeldBudget;
        if (bounds) {
            sizesOfRows(n, std::abs(m));
            if (together) heldSizes.emplace(partner, std::vector<long double>(sizes.begin(), sizes.begin() + 2 * C));
            giveBounds(row, sizes.data() + (m >= 0 ? 0 : 2 * C));
        }
        if (m >= 0) {
            pairOfRows(n, m, a.data(), b.data(), nullptr, nullptr);
        } else if (together) {
            std::vector<Complex> values;
            if (!spare.empty()) {
                values = std::move(spare.back());
                spare.pop_back();
            }
            values.resize(2 * C);
            pairOfRows(n, -m, values.data(), values.data() + C, a.data(), b.data());
            held.emplace(partner, std::move(values));
        } else {
            pairOfRows(n, -m, spareA.data(), spareB.data(), a.data(), b.data());
        }
        sink(row, a.data(), b.data());
        if (poll) poll();
    }
}

}  // namespace gaunt::translation::detail
