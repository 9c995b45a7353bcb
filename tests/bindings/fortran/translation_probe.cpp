// The translation library itself, for the Fortran test program: the
// reference its pairs and matrices through the Fortran module (and so
// through the C API) must equal bit for bit.
#include <complex>
#include <vector>

#include <gaunt/translation/translation.h>

namespace tr = gaunt::translation;

namespace {

tr::Wave WaveOf(int regular) { return regular != 0 ? tr::Wave::Regular : tr::Wave::Outgoing; }
tr::Normalization NormalizationOf(int xu) { return xu != 0 ? tr::Normalization::Xu : tr::Normalization::Plain; }

}  // namespace

// A and B of one pair into a[2] and b[2] (real, imaginary).
extern "C" void probe_translation(int m, int n, int mu, int nu, long double kd, long double theta, long double phi,
                                  int regular, int xu, long double* a, long double* b) {
    const tr::Pair pair = tr::Coefficients(m, n, mu, nu, {kd, theta, phi}, WaveOf(regular), NormalizationOf(xu));
    a[0] = pair.A.real();
    a[1] = pair.A.imag();
    b[0] = pair.B.real();
    b[1] = pair.B.imag();
}

// Element (row, column) of the matrices of order N, as above.
extern "C" void probe_translation_matrix(int N, long double kd, long double theta, long double phi, int regular, int xu,
                                         int row, int column, long double* a, long double* b) {
    const tr::Plan plan(N);
    tr::Options o;
    o.wave = WaveOf(regular);
    o.normalization = NormalizationOf(xu);
    std::vector<tr::Complex> A(plan.Columns()), B(plan.Columns());
    tr::Rows(plan, {kd, theta, phi}, o, static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1, A, B);
    const auto at = static_cast<std::size_t>(column);
    a[0] = A[at].real();
    a[1] = A[at].imag();
    b[0] = B[at].real();
    b[1] = B[at].imag();
}
