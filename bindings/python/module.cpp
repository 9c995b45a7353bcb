// The Python module gaunt_tables: Gaunt coefficients, whole tables and the
// table files from Python, as numpy long doubles (x87 extended, as the files
// hold them). A thin layer over the C API: it turns Python arguments into C
// ones and C statuses into Python exceptions, and nothing else. Long
// computations run without the interpreter lock and stop on Ctrl-C.
#include <gaunt_tables/gaunt_tables.h>
#include "python_errors.h"
#include "translation_arguments.h"

namespace {

constexpr const char* kModuleDoc = R"(Gaunt coefficients a(m, n, mu, nu, p), their table files, and the vector
translation coefficients built on them.

a(m, n, mu, nu, p) is the coefficient of P_p^(m+mu) in the expansion of the
product P_n^m(x) P_nu^mu(x) of two associated Legendre functions. Values are
numpy.longdouble, the x87 extended type of the table files (64-bit
significand; numpy keeps each value in 16 bytes, the files in 10).

Two arithmetics, chosen by arithmetic=: "correctly-rounded" gives the
extended value nearest to the exact coefficient; "recursion" gives the
calculator window's recursion, bit for bit what its table files hold.
coefficient() and family() are correctly rounded by default, table() and
write_tables() the recursion (the window's files). exact=True / exact=False
is the older spelling of the same two and keeps working.

coefficient(), coefficient_b(), coefficient_b_hat() and translation() take
arrays of their arguments as well, broadcast as by numpy's ufuncs.

    import gaunt_tables as gt
    gt.coefficient(1, 5, -2, 7, 8)            # correctly rounded
    gt.coefficient(1, 5, -2, 7, [8, 10, 12], arithmetic="recursion")
    gt.table(20, 5)                           # the records of Vorlane_20_5.dat
    gt.write_tables(20, "tables")             # the whole set of N = 20
    with gt.Tables("tables", 20) as t:
        t[1, 5, -2, 7, 8], t.values(5)
    A, B = gt.translation(0, 1, 1, 2, 1.75, 0.875, 0.5)   # numpy.clongdouble
    A, B = gt.translation_matrix(40, 5.0, 1.5, 0.4375)   # (1680, 1680) each
    plan = gt.TranslationPlan(20, 10)                     # rows, columns
    A, B = plan.matrices(5.0, 1.5, 0.4375, normalization="orthonormal",
                         dtype=numpy.complex128)          # (440, 120) each
    y = plan.apply(x, 5.0, 1.5, 0.4375)                   # x: (..., 2, 120)

Errors: ValueError (bad indices, orders, look-ups or arithmetics; values
beyond double's range where double was asked for),
TypeError (an index that is no integer, an arithmetic that is no string),
OSError (missing or damaged files and folders), ArithmeticError (a failure
of the recursion), MemoryError (a request larger than the memory the
machine can give, naming the bytes), KeyboardInterrupt (Ctrl-C during a
long computation).)";

}  // namespace

PYBIND11_MODULE(gaunt_tables, module) {
    module.doc() = kModuleDoc;
    module.attr("__version__") = gaunt_version();
    module.attr("MAX_DEGREE") = GAUNT_MAX_DEGREE;
    module.attr("MAX_TABLE_N") = GAUNT_MAX_TABLE_N;
    module.attr("MAX_RECURSION_TABLE_N") = GAUNT_MAX_RECURSION_TABLE_N;
    module.attr("MAX_TRANSLATION_ORDER") = GAUNT_MAX_TRANSLATION_ORDER;
    gaunt_python::AddCoefficients(module);
    gaunt_python::AddTableSets(module);
    gaunt_python::AddTranslation(module);
    gaunt_python::AddTranslationPlan(module);
}
