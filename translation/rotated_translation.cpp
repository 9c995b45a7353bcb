#include "rotated_translation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "checks.h"
#include "coaxial.h"
#include "rotation.h"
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

// The waves of degree n of one coefficient vector, turned into the frame
// whose z axis is d: out_k = (-1)^k sum_mu d^n_{mu k} (-1)^mu e^{i mu phi} in_mu.
void RotateIn(const WignerD& rotation, const Phases& phases, const Complex* in, Complex* out,
              std::vector<long double>& re, std::vector<long double>& im) {
    const int n = rotation.Degree();
    const auto side = static_cast<std::size_t>(2 * n + 1);
    re.assign(side, 0.0L);
    im.assign(side, 0.0L);
    const long double* block = rotation.Block();
    for (int mu = -n; mu <= n; ++mu) {
        const Complex value = Sign(mu) * Times(phases(mu), in[mu + n]);
        const long double vr = value.real(), vi = value.imag();
        if (vr == 0.0L && vi == 0.0L) continue;
        const long double* row = block + static_cast<std::size_t>(mu + n) * side;
        for (std::size_t k = 0; k < side; ++k) {
            re[k] += row[k] * vr;
            im[k] += row[k] * vi;
        }
    }
    for (int k = -n; k <= n; ++k) {
        const long double s = Sign(k);
        out[k + n] = {s * re[static_cast<std::size_t>(k + n)], s * im[static_cast<std::size_t>(k + n)]};
    }
}

// And back: out_m = (-1)^m e^{-im phi} sum_k d^n_{mk} (-1)^k in_k.
void RotateOut(const WignerD& rotation, const Phases& phases, const Complex* in, Complex* out,
               std::vector<long double>& re, std::vector<long double>& im) {
    const int n = rotation.Degree();
    const auto side = static_cast<std::size_t>(2 * n + 1);
    re.resize(side);
    im.resize(side);
    for (int k = -n; k <= n; ++k) {
        re[static_cast<std::size_t>(k + n)] = Sign(k) * in[k + n].real();
        im[static_cast<std::size_t>(k + n)] = Sign(k) * in[k + n].imag();
    }
    const long double* block = rotation.Block();
    for (int m = -n; m <= n; ++m) {
        const long double* row = block + static_cast<std::size_t>(m + n) * side;
        long double sr = 0.0L, si = 0.0L;
        for (std::size_t k = 0; k < side; ++k) {
            sr += row[k] * re[k];
            si += row[k] * im[k];
        }
        out[m + n] = Sign(m) * Times(phases(-m), Complex(sr, si));
    }
}

// v += [[A, sB], [sB, A]] u on the waves of order sm, s = +-1, of one vector pair.
void Coaxial(const CoaxialTranslation& coaxial, int Nrows, int Ncols, int order, const Complex* u, Complex* v) {
    const int first = coaxial.First(), m = coaxial.Order();
    const std::size_t C = Index(Ncols, Ncols) + 1, R = Index(Nrows, Nrows) + 1, stride = coaxial.Stride();
    const long double s = order < 0 ? -1.0L : 1.0L;
    for (int n = first; n <= Nrows; ++n) {
        const Complex* a = coaxial.A() + static_cast<std::size_t>(n - first) * stride;
        const Complex* b = coaxial.B() + static_cast<std::size_t>(n - first) * stride;
        long double pr = 0.0L, pi = 0.0L, qr = 0.0L, qi = 0.0L;
        for (int nu = first; nu <= Ncols; ++nu) {
            const std::size_t at = Index(nu, order);
            const Complex p = u[at], q = u[C + at], A = a[nu - first];
            const Complex B = s * b[nu - first];
            pr += A.real() * p.real() - A.imag() * p.imag() + B.real() * q.real() - B.imag() * q.imag();
            pi += A.real() * p.imag() + A.imag() * p.real() + B.real() * q.imag() + B.imag() * q.real();
            qr += B.real() * p.real() - B.imag() * p.imag() + A.real() * q.real() - A.imag() * q.imag();
            qi += B.real() * p.imag() + B.imag() * p.real() + A.real() * q.imag() + A.imag() * q.real();
        }
        const std::size_t at = Index(n, order);
        v[at] += Complex(pr, pi);
        v[R + at] += Complex(qr, qi);
    }
    (void)m;
}

}  // namespace

void ApplyByRotation(int Nrows, int Ncols, const Displacement& d, Wave w, const Complex* x, Complex* y,
                     std::size_t count, const Poll& poll) {
    CheckOrder(Nrows);
    CheckOrder(Ncols);
    CheckDisplacement(d);
    const std::size_t C = static_cast<std::size_t>(MatrixSize(Ncols)), R = static_cast<std::size_t>(MatrixSize(Nrows));
    const Phases phases(std::max(Nrows, Ncols), d.phi);
    std::vector<long double> re, im;

    // Into the frame of d.
    std::vector<Complex> u(count * 2 * C);
    {
        WignerD rotation(d.theta);
        rotation.Advance();
        for (int nu = 1; nu <= Ncols; ++nu) {
            rotation.Advance();
            for (std::size_t part = 0; part < 2 * count; ++part)
                RotateIn(rotation, phases, x + part * C + Index(nu, -nu), u.data() + part * C + Index(nu, -nu), re, im);
            if (poll) poll();
        }
    }
    // Along it.
    std::vector<Complex> v(count * 2 * R);
    CoaxialTranslation coaxial(Nrows, Ncols, d.kd, w);
    for (int m = 0; m <= std::min(Nrows, Ncols); ++m) {
        coaxial.Advance();
        for (std::size_t vector = 0; vector < count; ++vector) {
            Coaxial(coaxial, Nrows, Ncols, m, u.data() + vector * 2 * C, v.data() + vector * 2 * R);
            if (m > 0) Coaxial(coaxial, Nrows, Ncols, -m, u.data() + vector * 2 * C, v.data() + vector * 2 * R);
        }
        if (poll) poll();
    }
    // And back.
    WignerD rotation(d.theta);
    rotation.Advance();
    for (int n = 1; n <= Nrows; ++n) {
        rotation.Advance();
        for (std::size_t part = 0; part < 2 * count; ++part)
            RotateOut(rotation, phases, v.data() + part * R + Index(n, -n), y + part * R + Index(n, -n), re, im);
        if (poll) poll();
    }
}

void RowsByRotation(int Nrows, int Ncols, const Displacement& d, Wave w, int firstRow, int endRow, const RowSink& sink,
                    const Poll& poll) {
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
        WignerD rotation(d.theta);
        for (int n = 0; n <= std::max(Nrows, Ncols); ++n) {
            rotation.Advance();
            const auto side = static_cast<std::size_t>(2 * n + 1);
            blocks.emplace_back(rotation.Block(), rotation.Block() + side * side);
        }
    }

    std::vector<Complex> a(C), b(C);
    std::vector<long double> ar, ai, br, bi;
    for (int row = firstRow; row < endRow; ++row) {
        int n = static_cast<int>(std::sqrt(static_cast<double>(row) + 1.0));
        while (n * n - 1 > row) --n;
        while ((n + 1) * (n + 1) - 1 <= row) ++n;
        const int m = row - n * (n + 1) + 1;
        const long double* rowN = blocks[static_cast<std::size_t>(n)].data() +
                                  static_cast<std::size_t>(m + n) * static_cast<std::size_t>(2 * n + 1);
        for (int nu = 1; nu <= Ncols; ++nu) {
            const int top = std::min(n, nu);
            const auto span = static_cast<std::size_t>(2 * top + 1);
            // e_k = d^n_{mk} C^k_{n nu}, |k| <= min(n, nu).
            ar.resize(span);
            ai.resize(span);
            br.resize(span);
            bi.resize(span);
            for (int k = -top; k <= top; ++k) {
                const auto order = static_cast<std::size_t>(k < 0 ? -k : k);
                const int first = k == 0 ? 1 : (k < 0 ? -k : k);
                const std::size_t at =
                    static_cast<std::size_t>(n - first) * strides[order] + static_cast<std::size_t>(nu - first);
                const long double dn = rowN[k + n];
                const Complex A = coaxialA[order][at], B = coaxialB[order][at];
                const long double sb = k < 0 ? -dn : dn;
                const auto i = static_cast<std::size_t>(k + top);
                ar[i] = dn * A.real();
                ai[i] = dn * A.imag();
                br[i] = sb * B.real();
                bi[i] = sb * B.imag();
            }
            const long double* blockNu = blocks[static_cast<std::size_t>(nu)].data();
            const auto side = static_cast<std::size_t>(2 * nu + 1);
            for (int mu = -nu; mu <= nu; ++mu) {
                const long double* dnu =
                    blockNu + static_cast<std::size_t>(mu + nu) * side + static_cast<std::size_t>(nu - top);
                long double sar = 0.0L, sai = 0.0L, sbr = 0.0L, sbi = 0.0L;
                for (std::size_t i = 0; i < span; ++i) {
                    sar += ar[i] * dnu[i];
                    sai += ai[i] * dnu[i];
                    sbr += br[i] * dnu[i];
                    sbi += bi[i] * dnu[i];
                }
                const Complex phase = Sign(m + mu) * phases(mu - m);
                const std::size_t at = Index(nu, mu);
                a[at] = Times(phase, Complex(sar, sai));
                b[at] = Times(phase, Complex(sbr, sbi));
            }
        }
        sink(row, a.data(), b.data());
        if (poll) poll();
    }
}

}  // namespace gaunt::translation::detail
