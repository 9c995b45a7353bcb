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
#include "legendre.h"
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

// The row r (`side` reals) times the complex vectors a and b (each `side`
// real parts, then `side` imaginary ones): four sums at once, as many as
// the x87 stack holds beside the operands.
void RowTimesTwo(const long double* r, const long double* a, const long double* b, std::size_t side, Complex& ra,
                 Complex& rb) {
    long double ar = 0.0L, ai = 0.0L, br = 0.0L, bi = 0.0L;
    for (std::size_t k = 0; k < side; ++k) {
        ar += r[k] * a[k];
        ai += r[k] * a[side + k];
        br += r[k] * b[k];
        bi += r[k] * b[side + k];
    }
    ra = {ar, ai};
    rb = {br, bi};
}

// Row by row of the block, two parts at a time: sums[part][row] = block row
// times values[part] (each part's `side` real parts, then imaginary ones).
void BlockTimes(const long double* block, std::size_t side, const long double* values, Complex* sums,
                std::size_t parts) {
    for (std::size_t row = 0; row < side; ++row)
        for (std::size_t part = 0; part < parts; part += 2)
            RowTimesTwo(block + row * side, values + part * 2 * side, values + (part + 1) * 2 * side, side,
                        sums[part * side + row], sums[(part + 1) * side + row]);
}

// The rotations by the plain block, for waves +-m of a degree that may
// differ in size by many orders (the plain and E-scaled forms): each
// product keeps the error of a wave to its own size, and at the poles the
// block's exact zeros keep the waves apart exactly. The waves of degree n of
// every part (p or q of each vector, `parts` of them `stride` apart) turned
// into the frame whose z axis is d:
//   out_k = (-1)^k sum_mu d^n_{mu k} (-1)^mu e^{i mu phi} in_mu = sum_mu d^n_{k mu} e^{i mu phi} in_mu,
// the row k of the block for all parts.
void RotateInPlain(const WignerD& rotation, const Phases& phases, const Complex* in, Complex* out, std::size_t parts,
                   std::size_t stride, std::vector<long double>& work, std::vector<Complex>& sums) {
    const int n = rotation.Degree();
    const auto side = static_cast<std::size_t>(2 * n + 1);
    work.resize(2 * parts * side);
    sums.resize(parts * side);
    for (std::size_t part = 0; part < parts; ++part) {
        long double* re = work.data() + 2 * part * side;
        for (int mu = -n; mu <= n; ++mu) {
            const auto i = static_cast<std::size_t>(mu + n);
            const Complex value = Times(phases(mu), in[part * stride + i]);
            re[i] = value.real();
            re[side + i] = value.imag();
        }
    }
    BlockTimes(rotation.Block(), side, work.data(), sums.data(), parts);
    for (std::size_t part = 0; part < parts; ++part)
        for (std::size_t i = 0; i < side; ++i) out[part * stride + i] = sums[part * side + i];
}

// And back (plain block): out_m = (-1)^m e^{-im phi} sum_k d^n_{mk} (-1)^k in_k.
void RotateOutPlain(const WignerD& rotation, const Phases& phases, const Complex* in, Complex* out, std::size_t parts,
                    std::size_t stride, std::vector<long double>& work, std::vector<Complex>& sums) {
    const int n = rotation.Degree();
    const auto side = static_cast<std::size_t>(2 * n + 1);
    work.resize(2 * parts * side);
    sums.resize(parts * side);
    for (std::size_t part = 0; part < parts; ++part) {
        long double* re = work.data() + 2 * part * side;
        for (int k = -n; k <= n; ++k) {
            const auto i = static_cast<std::size_t>(k + n);
            re[i] = Sign(k) * in[part * stride + i].real();
            re[side + i] = Sign(k) * in[part * stride + i].imag();
        }
    }
    BlockTimes(rotation.Block(), side, work.data(), sums.data(), parts);
    for (std::size_t part = 0; part < parts; ++part)
        for (int m = -n; m <= n; ++m) {
            const auto i = static_cast<std::size_t>(m + n);
            out[part * stride + i] = Times(Sign(m) * phases(-m), sums[part * side + i]);
        }
}

// One degree's rotation folded over k -> -k (WignerD::Fold), the form in
// which a rotation takes half the products of the plain block. The folding
// adds the waves m and -m before the products, so the error of each is of
// the size of the larger: right for the orthonormal form, where both are
// of one scale.
class FoldedRotation {
public:
    void Take(const WignerD& rotation) {
        n_ = rotation.Degree();
        const auto side = static_cast<std::size_t>(n_ + 1);
        plus_.resize(side * side);
        minus_.resize(side * side);
        rotation.Fold(plus_.data(), minus_.data());
    }
    int Degree() const { return n_; }

    // For every part (`parts` of them, an even number), f = plus e+ and
    // g = minus e-, the products with the folded vectors. The parts' values
    // lie in `values`, 4(n+1) reals per part: the real and imaginary parts
    // of e+, then those of e-; the sums go to `sums` in the same layout.
    void Apply(const long double* values, long double* sums, std::size_t parts) const {
        const auto side = static_cast<std::size_t>(n_ + 1);
        const auto put = [side](long double* to, std::size_t row, const Complex& value) {
            to[row] = value.real();
            to[side + row] = value.imag();
        };
        for (std::size_t row = 0; row < side; ++row)
            for (std::size_t part = 0; part < parts; part += 2) {
                const long double* one = values + part * 4 * side;
                const long double* two = one + 4 * side;
                long double* first = sums + part * 4 * side;
                long double* second = first + 4 * side;
                Complex a, b;
                RowTimesTwo(plus_.data() + row * side, one, two, side, a, b);
                put(first, row, a);
                put(second, row, b);
                RowTimesTwo(minus_.data() + row * side, one + 2 * side, two + 2 * side, side, a, b);
                put(first + 2 * side, row, a);
                put(second + 2 * side, row, b);
            }
    }

private:
    int n_ = -1;
    std::vector<long double> plus_, minus_;
};

// The waves of degree n of every part (`parts` of them, `stride` apart)
// turned into the frame whose z axis is d:
//   out_k = (-1)^k sum_mu d^n_{mu k} (-1)^mu e^{i mu phi} in_mu.
// Folded: with c+-_mu = e^{i mu phi} in_mu +- (-1)^mu e^{-i mu phi} in_-mu
// (c+_0 = in_0, c-_0 = 0) and the symmetry plus[mu][k] = (-1)^(mu+k) plus[k][mu],
//   out_k = ((plus c+)_k + (minus c-)_k)/2,  out_-k = (-1)^k ((plus c+)_k - (minus c-)_k)/2.
void RotateIn(const FoldedRotation& rotation, const Phases& phases, const Complex* in, Complex* out, std::size_t parts,
              std::size_t stride, std::vector<long double>& work) {
    const int n = rotation.Degree();
    const auto side = static_cast<std::size_t>(n + 1);
    work.resize(8 * parts * side);
    long double* values = work.data();
    long double* sums = values + 4 * parts * side;
    for (std::size_t part = 0; part < parts; ++part) {
        const Complex* centre = in + part * stride + n;  // centre[mu] = in_mu
        long double* e = values + part * 4 * side;
        e[0] = centre[0].real();
        e[side] = centre[0].imag();
        e[2 * side] = e[3 * side] = 0.0L;
        for (int mu = 1; mu <= n; ++mu) {
            const Complex up = Times(phases(mu), centre[mu]), down = Sign(mu) * Times(phases(-mu), centre[-mu]);
            const auto i = static_cast<std::size_t>(mu);
            e[i] = up.real() + down.real();
            e[side + i] = up.imag() + down.imag();
            e[2 * side + i] = up.real() - down.real();
            e[3 * side + i] = up.imag() - down.imag();
        }
    }
    rotation.Apply(values, sums, parts);
    for (std::size_t part = 0; part < parts; ++part) {
        Complex* centre = out + part * stride + n;
        const long double* f = sums + part * 4 * side;
        centre[0] = {f[0] / 2.0L, f[side] / 2.0L};
        for (int k = 1; k <= n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const long double s = Sign(k) / 2.0L;
            centre[k] = {(f[i] + f[2 * side + i]) / 2.0L, (f[side + i] + f[3 * side + i]) / 2.0L};
            centre[-k] = {s * (f[i] - f[2 * side + i]), s * (f[side + i] - f[3 * side + i])};
        }
    }
}

// And back: out_m = (-1)^m e^{-im phi} sum_k d^n_{mk} (-1)^k in_k. Folded:
// with e+-_k = (-1)^k in_k +- in_-k (e+_0 = in_0, e-_0 = 0), the sums
// f+ = plus e+ and f- = minus e- give
//   out_m = (-1)^m e^{-im phi} (f+_m + f-_m)/2,  out_-m = e^{im phi} (f+_m - f-_m)/2.
void RotateOut(const FoldedRotation& rotation, const Phases& phases, const Complex* in, Complex* out, std::size_t parts,
               std::size_t stride, std::vector<long double>& work) {
    const int n = rotation.Degree();
    const auto side = static_cast<std::size_t>(n + 1);
    work.resize(8 * parts * side);
    long double* values = work.data();
    long double* sums = values + 4 * parts * side;
    for (std::size_t part = 0; part < parts; ++part) {
        const Complex* centre = in + part * stride + n;
        long double* e = values + part * 4 * side;
        e[0] = centre[0].real();
        e[side] = centre[0].imag();
        e[2 * side] = e[3 * side] = 0.0L;
        for (int k = 1; k <= n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const Complex up = Sign(k) * centre[k], down = centre[-k];
            e[i] = up.real() + down.real();
            e[side + i] = up.imag() + down.imag();
            e[2 * side + i] = up.real() - down.real();
            e[3 * side + i] = up.imag() - down.imag();
        }
    }
    rotation.Apply(values, sums, parts);
    for (std::size_t part = 0; part < parts; ++part) {
        Complex* centre = out + part * stride + n;
        const long double* f = sums + part * 4 * side;
        centre[0] = {f[0] / 2.0L, f[side] / 2.0L};
        for (int m = 1; m <= n; ++m) {
            const auto i = static_cast<std::size_t>(m);
            const Complex plus((f[i] + f[2 * side + i]) / 2.0L, (f[side + i] + f[3 * side + i]) / 2.0L);
            const Complex minus((f[i] - f[2 * side + i]) / 2.0L, (f[side + i] - f[3 * side + i]) / 2.0L);
            centre[m] = Sign(m) * Times(phases(-m), plus);
            centre[-m] = Times(phases(m), minus);
        }
    }
}

// The coaxial translation of the orders m and -m at once, by products with
// the scalar rows C^m (CoaxialTranslation::ScalarRow), shared by both orders
// and both parts, so that A and B themselves are never formed: with
// y = x / r_nu and W = C y over the rows n - 1, n, n + 1,
//   (A x)_n = r_n (W_n + below_n W_(n-1) + above_n W_(n+1)),  (B x)_n = i m kd W_n / r_n,
// p' = A p + s B q and q' = s B p + A q for the order sm.
class CoaxialOrders {
public:
    CoaxialOrders(int Nrows, int Ncols, long double kd, Wave w)
        : nRows_(Nrows), nCols_(Ncols), kd_(kd), real_(w == Wave::Regular) {
        for (int l = 0; l <= std::max(Nrows, Ncols) + 1; ++l) {
            root_.push_back(std::sqrt(static_cast<long double>(l) * static_cast<long double>(l + 1)));
            inverseRoot_.push_back(l == 0 ? 0.0L : 1.0L / root_.back());
        }
    }

    // The scalar rows 0..Nrows+1 of the coaxial translation's current order.
    void Take(const CoaxialTranslation& coaxial) {
        m_ = coaxial.Order();
        first_ = coaxial.First();
        stride_ = coaxial.Stride();
        const auto rows = static_cast<std::size_t>(nRows_ + 2);
        scalar_.resize(rows * 2 * stride_);
        for (int n = std::max(first_ - 1, 0); n <= nRows_ + 1; ++n) {
            long double* row = scalar_.data() + static_cast<std::size_t>(n) * 2 * stride_;
            coaxial.ScalarRow(n, row, row + stride_);
        }
        below_.assign(rows, 0.0L);
        above_.assign(rows, 0.0L);
        for (int n = first_; n <= nRows_; ++n) {
            below_[static_cast<std::size_t>(n)] = coaxial.Below(n);
            above_[static_cast<std::size_t>(n)] = coaxial.Above(n);
        }
    }

    // v = T u on the orders +-m of one vector pair (u: p then q, C each;
    // v: p' then q', R each).
    void Apply(const Complex* u, Complex* v, std::vector<long double>& work) const {
        const std::size_t C = static_cast<std::size_t>(MatrixSize(nCols_)),
                          R = static_cast<std::size_t>(MatrixSize(nRows_));
        const std::size_t s = stride_;
        const int m = m_, parts = m == 0 ? 2 : 4;  // p and q of the order m, then of -m
        const auto rows = static_cast<std::size_t>(nRows_ + 2);
        work.resize(8 * s + 8 * rows);
        long double* y = work.data();  // per part: s real parts, then s imaginary ones
        long double* W = y + 8 * s;    // per row: the real and imaginary part of each part's product
        for (int part = 0; part < parts; ++part) {
            const int order = part < 2 ? m : -m;
            const Complex* from = u + (part % 2 == 0 ? 0 : C);
            long double* to = y + static_cast<std::size_t>(part) * 2 * s;
            for (int nu = first_; nu <= nCols_; ++nu) {
                const Complex value = from[nu * (nu + 1) + order - 1];
                const long double inverse = inverseRoot_[static_cast<std::size_t>(nu)];
                const auto i = static_cast<std::size_t>(nu - first_);
                to[i] = value.real() * inverse;
                to[s + i] = value.imag() * inverse;
            }
        }
        // Below m the rows vanish (and are not formed).
        const int low = std::max(first_ - 1, 0);
        std::fill(W, W + 8 * static_cast<std::size_t>(low), 0.0L);
        for (int n = low; n <= nRows_ + 1; ++n) {
            const long double* row = scalar_.data() + static_cast<std::size_t>(n) * 2 * s;
            long double* w = W + 8 * static_cast<std::size_t>(n);
            for (int part = 0; part < parts; part += 2) {
                if (real_)
                    RealProducts(row, y + static_cast<std::size_t>(part) * 2 * s, s, w + 2 * part);
                else
                    Products(row, y + static_cast<std::size_t>(part) * 2 * s, s, w + 2 * part);
            }
        }
        const long double* root = root_.data();
        const auto A = [&](int n, int part) {
            const long double* w = W + 8 * static_cast<std::size_t>(n) + 2 * part;
            const long double down = below_[static_cast<std::size_t>(n)], up = above_[static_cast<std::size_t>(n)];
            const long double r = root[n];
            return Complex(r * (w[0] + down * w[-8] + up * w[8]), r * (w[1] + down * w[-7] + up * w[9]));
        };
        const auto B = [&](int n, int part) {
            const long double* w = W + 8 * static_cast<std::size_t>(n) + 2 * part;
            const long double f = static_cast<long double>(m) * kd_ / root[n];
            return Complex(-f * w[1], f * w[0]);
        };
        for (int n = first_; n <= nRows_; ++n) {
            const auto at = static_cast<std::size_t>(n * (n + 1) - 1);
            if (m == 0) {
                v[at] = A(n, 0);
                v[R + at] = A(n, 1);
                continue;
            }
            v[at + m] = A(n, 0) + B(n, 1);
            v[R + at + m] = B(n, 0) + A(n, 1);
            v[at - m] = A(n, 2) - B(n, 3);
            v[R + at - m] = A(n, 3) - B(n, 2);
        }
    }

private:
    // The row (s real parts, then s imaginary ones) times two complex
    // vectors laid out alike: four sums, as many as the x87 stack holds
    // beside the operands.
    static void Products(const long double* row, const long double* y, std::size_t s, long double* out) {
        const long double* z = y + 2 * s;
        long double ar = 0.0L, ai = 0.0L, br = 0.0L, bi = 0.0L;
        for (std::size_t i = 0; i < s; ++i) {
            const long double cr = row[i], ci = row[s + i];
            ar += cr * y[i] - ci * y[s + i];
            ai += cr * y[s + i] + ci * y[i];
            br += cr * z[i] - ci * z[s + i];
            bi += cr * z[s + i] + ci * z[i];
        }
        out[0] = ar;
        out[1] = ai;
        out[2] = br;
        out[3] = bi;
    }
    // The same for a real row (the regular waves'), half the products.
    static void RealProducts(const long double* row, const long double* y, std::size_t s, long double* out) {
        const long double* z = y + 2 * s;
        long double ar = 0.0L, ai = 0.0L, br = 0.0L, bi = 0.0L;
        for (std::size_t i = 0; i < s; ++i) {
            const long double c = row[i];
            ar += c * y[i];
            ai += c * y[s + i];
            br += c * z[i];
            bi += c * z[s + i];
        }
        out[0] = ar;
        out[1] = ai;
        out[2] = br;
        out[3] = bi;
    }

    int nRows_, nCols_;
    long double kd_;
    bool real_;  // the regular waves' scalar coefficients are real
    int m_ = 0, first_ = 1;
    std::size_t stride_ = 0;
    std::vector<long double> root_, inverseRoot_;  // sqrt(l(l+1)) and its inverse
    std::vector<long double> scalar_;              // rows 0..Nrows+1, each 2 Stride() reals
    std::vector<long double> below_, above_;
};

}  // namespace

void ApplyByRotation(int Nrows, int Ncols, const Displacement& d, Wave w, const Complex* x, Complex* y,
                     std::size_t count, const Poll& poll, Scale scale) {
    CheckOrder(Nrows);
    CheckOrder(Ncols);
    CheckDisplacement(d);
    const std::size_t C = static_cast<std::size_t>(MatrixSize(Ncols)), R = static_cast<std::size_t>(MatrixSize(Nrows));
    const Phases phases(std::max(Nrows, Ncols), d.phi);
    // At the poles the plain block is a signed permutation: exact.
    const bool fold = scale == Scale::Orthonormal && AngleOf(d.theta).sin != 0.0L;
    std::vector<long double> work;
    std::vector<Complex> sums;
    FoldedRotation folded;

    // Into the frame of d.
    std::vector<Complex> u(count * 2 * C);
    {
        WignerD rotation(d.theta, Ncols);
        rotation.Advance();
        for (int nu = 1; nu <= Ncols; ++nu) {
            rotation.Advance();
            if (fold) {
                folded.Take(rotation);
                RotateIn(folded, phases, x + Index(nu, -nu), u.data() + Index(nu, -nu), 2 * count, C, work);
            } else {
                RotateInPlain(rotation, phases, x + Index(nu, -nu), u.data() + Index(nu, -nu), 2 * count, C, work,
                              sums);
            }
            if (poll) poll();
        }
    }
    // Along it.
    std::vector<Complex> v(count * 2 * R);
    {
        CoaxialTranslation coaxial(Nrows, Ncols, d.kd, w);
        CoaxialOrders orders(Nrows, Ncols, d.kd, w);
        for (int m = 0; m <= std::min(Nrows, Ncols); ++m) {
            coaxial.Advance();
            orders.Take(coaxial);
            for (std::size_t vector = 0; vector < count; ++vector)
                orders.Apply(u.data() + vector * 2 * C, v.data() + vector * 2 * R, work);
            if (poll) poll();
        }
    }
    // And back.
    WignerD rotation(d.theta, Nrows);
    rotation.Advance();
    for (int n = 1; n <= Nrows; ++n) {
        rotation.Advance();
        if (fold) {
            folded.Take(rotation);
            RotateOut(folded, phases, v.data() + Index(n, -n), y + Index(n, -n), 2 * count, R, work);
        } else {
            RotateOutPlain(rotation, phases, v.data() + Index(n, -n), y + Index(n, -n), 2 * count, R, work, sums);
        }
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
        const int n = DegreeOf(static_cast<std::size_t>(row)), m = OrderOf(static_cast<std::size_t>(row));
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
