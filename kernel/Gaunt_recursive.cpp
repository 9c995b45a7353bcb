#include "Gaunt_recursive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "coefficient_table.h"
#include "factorial_series.h"
#include "file_exists_error.h"
#include "fp_guard.h"
#include "record_file.h"

namespace {

// Index arithmetic is carried out in 64 bits, so sums such as 2n + 2nu never
// wrap; every bracketed product is formed exactly and converted exactly to
// extended. Within the working range (n, nu <= 21) each product fits 32 bits,
// so the values are those of 32-bit products. A product beyond 64 bits is
// refused instead of wrapped.
using Wide = std::int64_t;

[[noreturn]] void ThrowProductOutOfRange() {
    throw KernelRangeError(
        "Gaunt coefficient indices too large: an integer product of the recursion exceeds 64 bits");
}

Wide Mul(Wide a, Wide b) {
    Wide product = 0;
    if (__builtin_mul_overflow(a, b, &product)) ThrowProductOutOfRange();
    return product;
}

Wide Sub(Wide a, Wide b) {
    Wide difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) ThrowProductOutOfRange();
    return difference;
}

template <class... Factors>
Wide Product(Wide first, Factors... rest) {
    ((first = Mul(first, Wide{rest})), ...);
    return first;
}

long double Ext(Wide value) { return static_cast<long double>(value); }  // exact

// Exact sign factor (-1)^k, negative k included.
long double Sign(Wide k) { return (k % 2 == 0) ? 1.0L : -1.0L; }

Wide Abs(Wide v) { return v < 0 ? -v : v; }

double AlphaOf(Wide n, Wide nu, Wide p) {
    const Wide pp = Mul(p, p);
    const Wide x = Mul(pp - Mul(n - nu, n - nu), pp - Mul(n + nu + 1, n + nu + 1));
    const Wide y = Mul(4, pp) - 1;
    // Two roundings: the quotient in extended, then to double.
    return static_cast<double>(Ext(x) / Ext(y));
}

double ACoefOf(Wide m, Wide n, Wide mu, Wide nu, Wide p) {
    const Wide value = Sub(Product(p, p - 1, m - mu), Product(m + mu, n - nu, n + nu + 1));
    constexpr Wide kExactInDouble = Wide{1} << 53;
    if (value > kExactInDouble || value < -kExactInDouble) ThrowProductOutOfRange();
    return static_cast<double>(value);
}

// The coefficients a(m, n, mu, nu, p) of one index family, p = n + nu - 2i.
struct Family {
    Wide m, n, mu, nu;

    Wide s() const { return n + nu - m - mu; }
    long double alpha(Wide p) const { return AlphaOf(n, nu, p); }
    long double A(Wide p) const { return ACoefOf(m, n, mu, nu, p); }
    // Every A vanishes: only the neighbouring coefficient enters a step.
    bool TwoTerm() const { return (mu == m && n == nu) || (m == 0 && mu == 0); }
};

// Factorials as a single coefficient takes them: evaluated wherever named.
struct DirectFactorials {
    long double F(Wide k) { return FactorialSeries(k); }
    long double RF(Wide a, Wide k) { return RisingFactorialSeries(a, k); }
};

// Factorials of one table run: each value evaluated once and reused. The
// rising factorial is the same quotient of the same two values, so every
// result is bit-identical to the direct evaluation.
class RunFactorials {
public:
    long double F(Wide k) {
        if (k < 0 || k >= kCached) return FactorialSeries(k);
        const auto i = static_cast<std::size_t>(k);
        if (!known_[i]) {
            value_[i] = FactorialSeries(k);
            known_[i] = true;
        }
        return value_[i];
    }
    long double RF(Wide a, Wide k) {
        const long double x = F(a + k - 1);
        const long double y = F(a - 1);
        return x / y;
    }

private:
    static constexpr Wide kCached = 1024;  // 4 * 127 + 2 covers every 8-bit N and n
    std::vector<long double> value_ = std::vector<long double>(kCached);
    std::vector<bool> known_ = std::vector<bool>(kCached, false);
};

// First coefficient, p = n + nu. The six factorial calls in this order.
template <class Factorials>
long double FirstCoefficient(const Family& f, Factorials& fac) {
    const long double rn = fac.RF(f.n + 1, f.n);
    const long double rnu = fac.RF(f.nu + 1, f.nu);
    long double num = rn * rnu;
    const long double fs = fac.F(f.s());
    num = num * fs;
    const long double rsum = fac.RF(f.n + f.nu + 1, f.n + f.nu);
    const long double fnm = fac.F(f.n - f.m);
    long double den = rsum * fnm;
    const long double fnumu = fac.F(f.nu - f.mu);
    den = den * fnumu;
    return num / den;
}

// Second coefficient, p = n + nu - 2.
long double SecondCoefficient(const Family& f, long double a0) {
    const Wide m = f.m, n = f.n, mu = f.mu, nu = f.nu, s = f.s(), l = 2 * n + 2 * nu;
    const long double u = (a0 * Ext(l - 3)) / 2.0L;
    const long double v = Ext(l - 1) / Ext(Product(s - 1, s));
    const long double w = Ext(Product(m - n, m - n + 1)) / Ext(2 * n - 1) +
                          Ext(Product(mu - nu, mu - nu + 1)) / Ext(2 * nu - 1);
    return u * (1.0L - v * w);
}

// Closed form of the third coefficient, p = n + nu - 4, from a0 alone.
long double ThirdCoefficient(const Family& f, long double a0) {
    const Wide m = f.m, n = f.n, mu = f.mu, nu = f.nu, s = f.s(), l = 2 * n + 2 * nu;
    const Wide dm = m - n, dmu = mu - nu;
    const long double x = ((a0 * Ext(l - 1)) * Ext(l - 7)) / 4.0L;
    const long double y = Ext(l - 3) / Ext(Product(s - 1, s));
    const long double z = Ext(l - 5) / Ext(Product(2, s - 2, s - 3));
    const long double w1 = Ext(Product(dm, dm + 1, dm + 2, dm + 3)) / Ext(Product(2 * n - 1, 2 * n - 3));
    const long double w2 = Ext(Product(2, dm, dm + 1, dmu, dmu + 1)) / Ext(Product(2 * n - 1, 2 * nu - 1));
    const long double w3 =
        Ext(Product(dmu, dmu + 1, dmu + 2, dmu + 3)) / Ext(Product(2 * nu - 1, 2 * nu - 3));
    const long double v1 = Ext(Product(dm, dm + 1)) / Ext(2 * n - 1);
    const long double v2 = Ext(Product(dmu, dmu + 1)) / Ext(2 * nu - 1);
    return x * (y * ((z * ((w1 + w2) + w3) - v1) - v2) + 0.5L);
}

// a[i] for i >= 2 from a[0 .. i-1]; the first applicable of the four steps.
long double RecurrenceStep(const Family& f, const long double* a, Wide i) {
    const Wide P = f.n + f.nu - 2 * i;
    const Wide D = P - f.m - f.mu;
    const Wide E = P + f.m + f.mu;

    if (f.TwoTerm()) {
        return ((f.alpha(P + 2) * Ext(Product(P + 1, E + 2))) /
                (f.alpha(P + 1) * Ext(Product(P + 2, D + 1)))) *
               a[i - 1];
    }

    const long double a4 = f.A(P + 4);
    if (a4 != 0.0L) {
        const long double a3 = f.A(P + 3);
        const long double a2 = f.A(P + 2);
        const long double c0 = f.alpha(P + 1) * (a4 * Ext(Product(P + 2, P + 3, D + 1, D + 2)));
        const long double t = a4 * (a3 * a2);
        const long double s = (f.alpha(P + 2) * (a4 * Ext(Product(P + 1, P + 3, D + 2, E + 2)))) + t;
        const long double c1 = (f.alpha(P + 3) * (a2 * Ext(Product(P + 2, P + 4, D + 3, E + 3)))) + s;
        const long double c2 =
            f.alpha(P + 4) * (a2 * Ext(Mul(-1, Product(P + 2, P + 3, E + 3, E + 4))));
        return (c1 / c0) * a[i - 1] + (c2 / c0) * a[i - 2];
    }

    if (i == 2) return ThirdCoefficient(f, a[0]);

    // A(P+4) = 0 outside the two-term case: A(P+6) cannot vanish as well.
    const long double a6 = f.A(P + 6);
    const long double a5 = f.A(P + 5);
    const long double a3 = f.A(P + 3);
    const long double a2 = f.A(P + 2);
    const long double c0 =
        f.alpha(P + 1) * (a6 * Ext(Product(P + 2, P + 3, P + 5, D + 1, D + 2, D + 4)));
    const long double c1 = ((f.alpha(P + 2) * Ext(Product(P + 1, P + 3, D + 2, E + 2))) + (a3 * a2)) *
                           (a6 * Ext(Product(P + 5, D + 4)));
    const long double c2 = ((f.alpha(P + 5) * Ext(Product(P + 4, P + 6, D + 5, E + 5))) + (a6 * a5)) *
                           (a2 * Ext(Product(P + 2, E + 3)));
    const long double c3 =
        f.alpha(P + 6) * (a2 * Ext(Mul(-1, Product(P + 2, P + 4, P + 5, E + 3, E + 5, E + 6))));
    return ((c1 / c0) * a[i - 1] + (c2 / c0) * a[i - 2]) + (c3 / c0) * a[i - 3];
}

// Exact closed form of the coefficient with the lowest computed degree pmin
// (index K). The sign factor multiplies as a real number, so a form that
// vanishes keeps the sign its arithmetic gives.
template <class Factorials>
long double ClosedFormLast(const Family& f, Wide K, Wide pmin, Factorials& fac) {
    const Wide m = f.m, n = f.n, mu = f.mu, nu = f.nu;
    const Wide twoPminPlus1 = 2 * pmin + 1;
    const Wide sum = n + nu;

    if (pmin == n - nu) {
        const long double num = ((Sign(mu) * fac.RF(nu + 1, nu)) * fac.F(n + m)) * fac.F(twoPminPlus1);
        const long double den =
            ((fac.RF(n + 1, n + 1) * fac.F(nu - mu)) * fac.F(n - nu)) * fac.F(pmin + m + mu);
        return num / den;
    }
    if (pmin == nu - n) {
        const long double num = ((Sign(m) * fac.RF(n + 1, n)) * fac.F(nu + mu)) * fac.F(twoPminPlus1);
        const long double den =
            ((fac.RF(nu + 1, nu + 1) * fac.F(n - m)) * fac.F(nu - n)) * fac.F(pmin + m + mu);
        return num / den;
    }
    if (pmin == m + mu) {
        const long double num =
            ((((Sign(n + m - K) * Ext(twoPminPlus1)) * fac.RF(K + 1, K)) * fac.F(sum - K)) * fac.F(n + m)) *
            fac.F(nu + mu);
        const long double den =
            (((fac.F(n - K) * fac.F(nu - K)) * fac.F(n - m)) * fac.F(nu - mu)) * fac.F(sum + pmin + 1);
        return num / den;
    }
    if (pmin == -m - mu) {
        const long double num =
            (((Sign(nu + mu - K) * Ext(twoPminPlus1)) * fac.RF(K + 1, K)) * fac.F(sum - K)) *
            fac.F(pmin - m - mu);
        const long double den = (fac.F(n - K) * fac.F(nu - K)) * fac.F(sum + pmin + 1);
        return num / den;
    }
    if (pmin == m + mu + 1) {
        const long double v = (((Sign(n + m - K) * f.A(pmin)) * Ext(twoPminPlus1)) * fac.RF(K + 1, K)) /
                              (fac.F(sum + pmin + 1) * Ext(pmin - 1));
        const long double num = ((v * fac.F(sum - K)) * fac.F(n + m)) * fac.F(nu + mu);
        const long double den = ((fac.F(n - K) * fac.F(nu - K)) * fac.F(n - m)) * fac.F(nu - mu);
        return num / den;
    }
    // m + mu < 0 and pmin = 1 - m - mu.
    const long double v = (((Sign(nu + mu - K) * f.A(pmin)) * Ext(twoPminPlus1)) * fac.RF(K + 1, K)) /
                          (fac.F(sum + pmin + 1) * Ext(pmin - 1));
    const long double num = (v * fac.F(sum - K)) * fac.F(pmin - m - mu);
    const long double den = fac.F(n - K) * fac.F(nu - K);
    return num / den;
}

// Fills a[1 .. last] from a[0] by the recursion; each value is checked for
// faults.
void ContinueRecursion(const Family& f, Wide last, fpguard::FaultScope& scope, std::vector<long double>& a) {
    if (last >= 1) a[1] = scope.Checked(SecondCoefficient(f, a[0]));
    for (Wide i = 2; i <= last; ++i) a[i] = scope.Checked(RecurrenceStep(f, a.data(), i));
}

// ---- table generator ----

const std::string kLfCr = "\n\r";

std::string FileExistsText() {
    return "File already exists! " + kLfCr + kLfCr + "We will not do the same work again! " + kLfCr;
}

std::string RunFailedText() {
    return "WARNING! " + kLfCr + kLfCr + "Backward Recursion for Gaunt Coefficients failed (eps>10e-5)! " +
           kLfCr + "Process aborted! " + kLfCr;
}

// Real files only: a directory of that name is not reported (creating the
// file then fails and takes the failure path). A file that this process is
// still writing counts as existing, although its name appears only when it
// is complete: a second Start for the same table, nested inside the first
// run's message pump, must find it.
bool FileExists(const std::string& fileName) { return FileNameTaken(fileName); }

// Computes the records of one group into a (Q + 1 values).
template <class Factorials>
void ComputeGroup(const Family& f, Factorials& fac, std::vector<long double>& a) {
    const GroupBounds b = BoundsOfGroup(static_cast<std::int32_t>(f.m), static_cast<std::int32_t>(f.n),
                                        static_cast<std::int32_t>(f.mu), static_cast<std::int32_t>(f.nu));
    a.assign(static_cast<std::size_t>(b.Q) + 1, 0.0L);  // a zero record when Q = K + 1

    fpguard::FaultScope scope;
    a[0] = scope.Checked(FirstCoefficient(f, fac));
    ContinueRecursion(f, b.K, scope, a);
    const long double c = scope.Checked(ClosedFormLast(f, b.K, b.pmin, fac));
    const long double eps = scope.Checked(c != 0.0L ? fabsl((a[b.K] - c) / c) : fabsl(a[b.K]));
    a[b.K] = c;
    if (!(eps <= AccuracyThreshold()))  // NaN fails too
        throw AccuracyTestFailed(static_cast<int>(f.m), static_cast<int>(f.n), static_cast<int>(f.mu),
                                 static_cast<int>(f.nu), b.pmin, eps);
}

template <class Factorials>
TableRunEnd GenerateGroups(int N, int n, RecordSink& sink, const std::function<bool()>& stopBeforeGroup) {
    Factorials fac;
    RecordWriter writer(sink);
    std::vector<long double> a;
    for (int m = -n; m <= n; ++m) {
        for (int nu = 1; nu <= N; ++nu) {
            for (int mu = -nu; mu <= nu; ++mu) {
                if (stopBeforeGroup && stopBeforeGroup()) return TableRunEnd::Stopped;
                ComputeGroup(Family{m, n, mu, nu}, fac, a);
                for (const long double value : a) writer.Append(value);
            }
        }
    }
    writer.Flush();
    return TableRunEnd::Complete;
}

void RaiseRunAborted(const TableRunHost& host) {
    if (host.runAborted != nullptr) *host.runAborted = FlagRaised;
}

}  // namespace

AccuracyTestFailed::AccuracyTestFailed(int m, int n, int mu, int nu, int p, long double eps)
    : std::runtime_error([&] {
          char deviation[32];
          std::snprintf(deviation, sizeof deviation, "%.3Le", eps);
          return "the recursion for a(" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) +
                 "," + std::to_string(nu) + "," + std::to_string(p) + ") deviates by " + deviation +
                 " from its closed form, more than the accuracy test allows (1e-5)";
      }()) {}

TableRunEnd GenerateCoefficientRecords(std::int32_t N, std::int32_t n, RecordSink& sink,
                                       const std::function<bool()>& stopBeforeGroup, FactorialEvaluation factorials) {
    if (factorials == FactorialEvaluation::OncePerRun) return GenerateGroups<RunFactorials>(N, n, sink, stopBeforeGroup);
    return GenerateGroups<DirectFactorials>(N, n, sink, stopBeforeGroup);
}

// The extended value nearest to 1e-5, given by its bits.
long double AccuracyThreshold() {
    static constexpr unsigned char kBytes[10] = {0x23, 0x84, 0x47, 0x1B, 0x47,
                                                 0xAC, 0xC5, 0xA7, 0xEE, 0x3F};
    long double threshold = 0.0L;
    std::memcpy(&threshold, kBytes, sizeof kBytes);
    return threshold;
}

double AlphaCoef(std::int32_t n, std::int32_t nu, std::int32_t p) { return AlphaOf(n, nu, p); }

double ACoef(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu, std::int32_t p) {
    return ACoefOf(m, n, mu, nu, p);
}

long double GauntByRecursion(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu,
                             std::int32_t p) {
    const Wide d = Wide{n} + nu - p;
    if (d % 2 != 0) return 0.0L;
    const Wide q = d / 2;
    if (q < 0) return 0.0L;  // p above n + nu: no such term
    const Wide qmax = std::min({Wide{n}, Wide{nu}, (Wide{n} + nu - Abs(Wide{m} + mu)) / 2});
    if (q > qmax) return 0.0L;

    const Family f{m, n, mu, nu};
    DirectFactorials fac;
    fpguard::FaultScope scope;
    // The first coefficient comes before the work array: orders so large that
    // the array would not fit overflow its factorials first.
    const long double a0 = scope.Checked(FirstCoefficient(f, fac));
    std::vector<long double> a(static_cast<std::size_t>(q) + 1);
    a[0] = a0;
    ContinueRecursion(f, q, scope, a);
    return a[q];
}

GroupBounds BoundsOfGroup(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu) {
    GroupBounds b{};
    b.x = n + nu - std::abs(m + mu);
    const std::int32_t half = b.x / 2;
    // x/2 rounded to nearest, ties to even, as the real-to-integer conversion does.
    const std::int32_t rounded = (b.x % 2 == 0 || half % 2 == 0) ? half : half + 1;
    b.Q = std::min({n, nu, rounded});
    b.K = std::min({n, nu, half});
    b.pmin = n + nu - 2 * b.K;
    return b;
}

void WriteCoefficientFile(std::int8_t N, std::int8_t n, const std::string& fileName,
                          const TableRunHost& host, const TableRunOptions& options) {
    try {
        if (FileExists(fileName)) throw EFileExistsError(FileExistsText());
    } catch (const EFileExistsError& e) {
        if (host.showMessage) host.showMessage(e.what());
        return;
    }

    std::unique_ptr<RecordSink> sink;
    try {
        sink = options.openSink ? options.openSink(fileName) : CreateExclusiveFile(fileName);
        const auto stopBeforeGroup = [&host] {
            if (host.processMessages) host.processMessages();
            return host.stopRequest != nullptr && *host.stopRequest != FlagLowered;
        };
        if (GenerateCoefficientRecords(N, n, *sink, stopBeforeGroup, options.factorials) == TableRunEnd::Stopped) {
            sink->Discard();
            RaiseRunAborted(host);
            return;
        }
        sink->Close();
    } catch (...) {
        try {
            if (host.showMessage) host.showMessage(RunFailedText());
        } catch (...) {
            if (sink) sink->Discard();
            RaiseRunAborted(host);
            throw;
        }
        if (sink) sink->Discard();
        RaiseRunAborted(host);
    }
}

void WriteCoefficientFile(std::int8_t N, std::int8_t n, const std::string& fileName,
                          const TableRunHost& host) {
    WriteCoefficientFile(N, n, fileName, host, TableRunOptions{});
}
