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
// one vector pair, the order's columns gathered first.
void Coaxial(const CoaxialTranslation& coaxial, int Nrows, int Ncols, int order, const Complex* u, Complex* v,
             std::vector<Complex>& gathered) {
    const int first = coaxial.First();
    const std::size_t C = static_cast<std::size_t>(MatrixSize(Ncols)), R = static_cast<std::size_t>(MatrixSize(Nrows));
    const std::size_t stride = coaxial.Stride();
    gathered.resize(2 * stride);
    for (int nu = first; nu <= Ncols; ++nu) {
        const auto at = static_cast<std::size_t>(nu * (nu + 1) + order - 1);
        gathered[static_cast<std::size_t>(nu - first)] = u[at];
        gathered[stride + static_cast<std::size_t>(nu - first)] = u[C + at];
    }
    const Complex* p = gathered.data();
    const Complex* q = p + stride;
    const long double s = order < 0 ? -1.0L : 1.0L;
    for (int n = first; n <= Nrows; ++n) {
        const Complex* a = coaxial.A() + static_cast<std::size_t>(n - first) * stride;
        const Complex* b = coaxial.B() + static_cast<std::size_t>(n - first) * stride;
        long double apr = 0.0L, api = 0.0L, aqr = 0.0L, aqi = 0.0L;  // A p, A q
        long double bpr = 0.0L, bpi = 0.0L, bqr = 0.0L, bqi = 0.0L;  // B p, B q
        for (std::size_t i = 0; i < stride; ++i) {
            const long double ar = a[i].real(), ai = a[i].imag(), br = b[i].real(), bi = b[i].imag();
            const long double pr = p[i].real(), pi = p[i].imag(), qr = q[i].real(), qi = q[i].imag();
            apr += ar * pr - ai * pi;
            api += ar * pi + ai * pr;
            aqr += ar * qr - ai * qi;
            aqi += ar * qi + ai * qr;
            bpr += br * pr - bi * pi;
            bpi += br * pi + bi * pr;
            bqr += br * qr - bi * qi;
            bqi += br * qi + bi * qr;
        }
        const auto at = static_cast<std::size_t>(n * (n + 1) + order - 1);
        v[at] += Complex(apr + s * bqr, api + s * bqi);
        v[R + at] += Complex(s * bpr + aqr, s * bpi + aqi);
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
        WignerD rotation(d.theta, std::max(Nrows, Ncols));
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
