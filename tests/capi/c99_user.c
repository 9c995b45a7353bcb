/* A C99 program that uses the installed header and the shared library
 * alone: one coefficient, a refusal with its message, a small table with
 * the indices of its records, and a pair of translation coefficients in C's
 * long double _Complex. Exit status 0 when all is as expected. */
#include <complex.h>
#include <stdio.h>
#include <math.h>
#include <string.h>

#include <gaunt_tables/gaunt_tables.h>

static int failures = 0;

static void expect(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "FAIL: %s (%s)\n", what, gaunt_last_error());
        ++failures;
    }
}

int main(void) {
    long double a = 0.0L;
    long double values[12];
    gaunt_record_index indices[12];
    size_t records = 0;
    int k;
    long double _Complex A, B;

    expect(gaunt_coefficient(0, 1, 0, 1, 0, GAUNT_CORRECTLY_ROUNDED, &a) == GAUNT_SUCCESS, "a(0,1,0,1,0)");
    expect(a == 1.0L / 3.0L, "a(0,1,0,1,0) is 1/3 correctly rounded");

    expect(gaunt_coefficient(0, 1, 2, 1, 0, GAUNT_RECURSION, &a) == GAUNT_INVALID_ARGUMENT, "|mu| > nu refused");
    expect(strstr(gaunt_last_error(), "order mu = 2 exceeds the degree nu = 1") != NULL, "the refusal names mu");

    expect(gaunt_table_length(1, 1, &records) == GAUNT_SUCCESS && records == 12, "table (1, 1) has 12 records");
    expect(gaunt_table(1, 1, GAUNT_CORRECTLY_ROUNDED, values, 12, NULL, NULL) == GAUNT_SUCCESS, "table (1, 1)");
    expect(gaunt_table_indices(1, 1, indices, 12) == GAUNT_SUCCESS, "indices of table (1, 1)");
    /* The first group (m, nu, mu) = (-1, 1, -1): a(-1,1,-1,1,2) = 2. */
    expect(indices[0].m == -1 && indices[0].nu == 1 && indices[0].mu == -1 && indices[0].p == 2,
           "record 0 is a(-1,1,-1,1,2)");
    expect(values[0] == 2.0L, "a(-1,1,-1,1,2) = 2");
    for (k = 0; k < 12; ++k) {
        long double single = 0.0L;
        expect(gaunt_coefficient(indices[k].m, 1, indices[k].mu, indices[k].nu, indices[k].p, GAUNT_CORRECTLY_ROUNDED,
                                 &single) == GAUNT_SUCCESS,
               "a record's coefficient");
        expect(single == values[k], "a record holds the coefficient its indices name");
    }
    /* For a regular wave A(1,1,1,1) is real and B(1,1,1,1) imaginary, both exactly. */
    expect(gaunt_translation(1, 1, 1, 1, 1.75L, 0.875L, 0.5L, GAUNT_REGULAR, GAUNT_PLAIN, &A, &B) == GAUNT_SUCCESS,
           "translation (1,1,1,1)");
    expect(cimagl(A) == 0.0L && creall(B) == 0.0L, "A real, B imaginary");
    expect(fabsl(creall(A) - 0.55279022012642142462L) < 1e-18L, "A(1,1,1,1) = 0.55279...");
    expect(fabsl(cimagl(B) - 0.40686290611243345781L) < 1e-18L, "B(1,1,1,1) = 0.40686...i");

    printf("libgaunt_tables %s: %d failure(s)\n", gaunt_version(), failures);
    return failures == 0 ? 0 : 1;
}
