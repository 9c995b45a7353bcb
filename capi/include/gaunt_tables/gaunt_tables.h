/* Gaunt coefficients a(m,n,mu,nu,p) and their table files, and the vector
 * translation coefficients built on them, for C and for every language that
 * can call C (the Python and Fortran modules are built on this header alone).
 *
 * a(m,n,mu,nu,p) is the coefficient of P_p^(m+mu) in the expansion of the
 * product P_n^m(x) P_nu^mu(x) of two associated Legendre functions. Values
 * are x87 extended reals (C's long double on x86: a 64-bit significand,
 * stored in 16 bytes of which 10 carry the value). Two arithmetics give them:
 *
 *   GAUNT_CORRECTLY_ROUNDED  the extended value nearest to the exact rational
 *                            coefficient (ties to even; exact zeros are +0);
 *   GAUNT_RECURSION          the calculator window's downward recursion, bit
 *                            for bit what the window shows and what its
 *                            table files hold.
 *
 * Every function returns a status: GAUNT_SUCCESS (0) or one of the codes
 * below, and hands its results through pointer arguments. A single result
 * (*value, *length, ...) is left untouched on failure; a buffer may then
 * hold part of a result. gaunt_last_error() then gives the message of that
 * failure, naming the value at fault and the reason. A coefficient that the
 * selection rules make zero (n+nu-p odd, p outside the expansion) is a
 * result, 0, not an error. All functions may be called from several threads
 * at once, on the same table set too; a set closed while another thread
 * uses it stays whole until that call returns.
 *
 *   long double a;
 *   if (gaunt_coefficient(1, 5, -2, 7, 8, GAUNT_CORRECTLY_ROUNDED, &a) != GAUNT_SUCCESS)
 *       fprintf(stderr, "%s\n", gaunt_last_error());
 *
 * Link with -lgaunt_tables (pkg-config gaunt-tables, or the CMake target
 * GauntTables::capi). Plain C99; usable from C++ as it is.
 */
#ifndef GAUNT_TABLES_H
#define GAUNT_TABLES_H

#include <stddef.h>
#include <stdint.h>

/* A complex extended number: C's long double _Complex, and in C++ the
 * std::complex<long double> of the same layout (real part, then imaginary
 * part, each in a 16-byte long double slot). */
#ifdef __cplusplus
#include <complex>
typedef std::complex<long double> gaunt_complex;
typedef std::complex<double> gaunt_complex_double;
#else
typedef long double _Complex gaunt_complex;
typedef double _Complex gaunt_complex_double;
#endif

#if defined(GAUNT_TABLES_BUILDING_LIBRARY) && defined(__GNUC__)
#define GAUNT_API __attribute__((visibility("default")))
#else
#define GAUNT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
enum {
    GAUNT_SUCCESS = 0,
    GAUNT_INVALID_ARGUMENT = 1,   /* indices that name no Legendre function, a
                                     bad N or n, a null pointer, a buffer too
                                     small, an unknown arithmetic */
    GAUNT_INDEX_OUT_OF_RANGE = 2, /* a look-up outside the tables of a set */
    GAUNT_DEGREE_TOO_LARGE = 3,   /* a degree or table order above what the
                                     arithmetic supports */
    GAUNT_IO_ERROR = 4,           /* a table file or folder missing,
                                     unreadable, damaged, or not writable */
    GAUNT_INTERRUPTED = 5,        /* the stop callback asked to stop */
    GAUNT_ARITHMETIC_FAULT = 6,   /* overflow or an invalid operation of the
                                     recursion, or its accuracy test failed */
    GAUNT_OUT_OF_MEMORY = 7,
    GAUNT_INTERNAL_ERROR = 8 /* a failure of none of the kinds above */
};

/* Arithmetics. */
enum { GAUNT_CORRECTLY_ROUNDED = 0, GAUNT_RECURSION = 1 };

/* Largest degree n or nu of a single coefficient or family. */
#define GAUNT_MAX_DEGREE 1000
/* Largest table order N: correctly rounded tables (their slot numbers fit
 * 32 bits), and tables by the recursion (whose accuracy test holds up to
 * there). */
#define GAUNT_MAX_TABLE_N 214
#define GAUNT_MAX_RECURSION_TABLE_N 20

/* The message of the last failing call of the calling thread ("" before the
 * first failure); valid until the thread's next failing call. */
GAUNT_API const char* gaunt_last_error(void);
/* A short name of a status code, e.g. "invalid argument". */
GAUNT_API const char* gaunt_status_text(int status);
/* The library's version, e.g. "1.0.0". */
GAUNT_API const char* gaunt_version(void);

/* Asked now and then during a long computation, several times a second and
 * always on the calling thread; a nonzero return stops the computation,
 * which then returns GAUNT_INTERRUPTED. */
typedef int (*gaunt_stop_callback)(void* data);

/* ---- single coefficients and families --------------------------------- */

/* a(m,n,mu,nu,p) in *value. The indices must name Legendre functions
 * (0 <= |m| <= n, 0 <= |mu| <= nu) with n, nu <= GAUNT_MAX_DEGREE. */
GAUNT_API int gaunt_coefficient(int m, int n, int mu, int nu, int p, int arithmetic, long double* value);

/* The family of (m, n, mu, nu): values[q] = a(m,n,mu,nu,n+nu-2q) for
 * q = 0 .. min(n, nu, (n+nu-|m+mu|)/2) (truncating division), every degree
 * of the expansion from the highest down. *length receives the count; the
 * buffer must hold it (gaunt_family_length gives it beforehand). */
GAUNT_API int gaunt_family_length(int m, int n, int mu, int nu, size_t* length);
GAUNT_API int gaunt_family(int m, int n, int mu, int nu, int arithmetic, long double* values, size_t capacity,
                           size_t* length);

/* Xu's second coefficient of the vector addition theorem,
 *   b(m,n,mu,nu,p) = (-1)^(m+mu) (2p+3)
 *       sqrt[(n+m)!(nu+mu)!(p+1-m-mu)!/((n-m)!(nu-mu)!(p+1+m+mu)!)]
 *       (n nu p; 0 0 0) (n nu p+1; m mu -m-mu),
 * and its rational companion
 *   bhat = sqrt{[(p+1)^2-(n-nu)^2][(n+nu+1)^2-(p+1)^2]} b,
 * both correctly rounded, in *value; +0 where they vanish. The indices as
 * for gaunt_coefficient. */
GAUNT_API int gaunt_coefficient_b(int m, int n, int mu, int nu, int p, long double* value);
GAUNT_API int gaunt_coefficient_b_hat(int m, int n, int mu, int nu, int p, long double* value);

/* ---- vector translation coefficients ---------------------------------- */

/* A_mn^(mu nu) and B_mn^(mu nu) re-expand the vector spherical waves about
 * an old origin in the regular waves about a new one:
 *   M_(mu nu)(r_l) = sum over n, m of [A_mn^(mu nu) M_mn(r_j) + B_mn^(mu nu) N_mn(r_j)],
 *   N_(mu nu)(r_l) = sum over n, m of [B_mn^(mu nu) M_mn(r_j) + A_mn^(mu nu) N_mn(r_j)],
 * with r_l = r_j + d. (kd, theta, phi) are the spherical coordinates of k d,
 * d pointing from the old origin to the new one: kd > 0, 0 <= theta <= pi,
 * phi finite. Legendre functions without the Condon-Shortley phase, time
 * dependence exp(-i omega t). Values are computed in extended precision,
 * whose exponent range holds every coefficient up to the largest order
 * (double's does not beyond order ~40); exact zeros are exact. */

/* The wave being re-expanded. */
enum {
    GAUNT_OUTGOING = 0, /* spherical Hankel function h_n^(1); the series
                           holds inside the distance kd */
    GAUNT_REGULAR = 1   /* spherical Bessel function j_n */
};

/* The normalisation of the coefficients. */
enum {
    GAUNT_PLAIN = 0,      /* those of the theorem above, for the plain waves */
    GAUNT_XU = 1,         /* Xu's published E-scaled form: E_(mu nu)/E_mn times
                             the plain one, E_mn = i^n (2n+1) (n-m)!/(n+m)! */
    GAUNT_ORTHONORMAL = 2 /* for the waves of unit norm on the sphere:
                             gamma_(mu nu)/gamma_mn times the plain one,
                             gamma_mn = sqrt[(2n+1)(n-m)!/(4 pi n(n+1)(n+m)!)];
                             moderate values, usable in double */
};

/* How the elements are computed. */
enum {
    GAUNT_METHOD_FAST = 0,  /* rotation of the frame, coaxial translation, and
                               the rotation back */
    GAUNT_METHOD_DIRECT = 1 /* the q-sums of the definition: the reference */
};

/* The accuracy asked for. */
enum {
    GAUNT_ACCURACY_FAST = 0,     /* extended arithmetic */
    GAUNT_ACCURACY_CERTIFIED = 1 /* values with a proven error bound */
};

/* Largest n, nu of a translation coefficient, and largest matrix order N. */
#define GAUNT_MAX_TRANSLATION_ORDER 214

/* One pair: A_mn^(mu nu) in *A, B_mn^(mu nu) in *B; 1 <= n, nu <=
 * GAUNT_MAX_TRANSLATION_ORDER, |m| <= n, |mu| <= nu. */
GAUNT_API int gaunt_translation(int m, int n, int mu, int nu, long double kd, long double theta, long double phi,
                                int wave, int normalization, gaunt_complex* A, gaunt_complex* B);

/* The matrices of order N hold the waves 1 <= n <= N, |m| <= n: *size =
 * N(N+2) rows and as many columns. The wave (n, m) is row (and column)
 * n(n+1)+m-1: rows are the new origin's waves (n, m), columns the
 * translated waves (nu, mu). */
GAUNT_API int gaunt_translation_size(int N, size_t* size);

/* The matrices A and B of one translation at order N, row-major: element
 * [row * size + column] in caller memory of capacity elements each (at
 * least size * size), written straight there. The same as
 * gaunt_translation_plan_matrices with the default method on a square plan
 * of N, which the library keeps for the next calls (the last few orders). */
GAUNT_API int gaunt_translation_matrices(int N, long double kd, long double theta, long double phi, int wave,
                                         int normalization, gaunt_complex* A, gaunt_complex* B, size_t capacity);

/* The matrices of count translations (kd[i], theta[i], phi[i]) at once,
 * one after the other in A and B (translation i from element i * size *
 * size on; capacity at least count * size * size), computed on threads
 * threads (0: one per core) that share one plan. */
GAUNT_API int gaunt_translation_matrices_many(int N, size_t count, const long double* kd, const long double* theta,
                                              const long double* phi, int wave, int normalization, unsigned threads,
                                              gaunt_complex* A, gaunt_complex* B, size_t capacity);

/* ---- translation plans ------------------------------------------------ */

/* A plan holds what depends on the orders alone: rows are the new origin's
 * waves up to degree N_rows (N_rows(N_rows+2) rows), columns the translated
 * waves up to degree N_cols. Made once, used by any number of calls and
 * threads at once, freed once. A handle is valid from its create to its
 * free; a call with a handle that is not (freed already, never made) is
 * refused with GAUNT_INVALID_ARGUMENT, and no handle value is handed out
 * twice. A plan freed while another thread uses it stays whole until that
 * call returns.
 *
 * Every request below takes the wave (GAUNT_OUTGOING, GAUNT_REGULAR), the
 * normalization (GAUNT_PLAIN, GAUNT_XU, GAUNT_ORTHONORMAL), the method
 * (GAUNT_METHOD_*) and the accuracy (GAUNT_ACCURACY_*), and a stop callback
 * (stop may be NULL) asked on the calling thread several times a second;
 * a stopped call returns GAUNT_INTERRUPTED with its outputs holding part of
 * a result. A request whose memory (gaunt_translation_plan_bytes) the
 * machine cannot give is refused with GAUNT_OUT_OF_MEMORY, naming the
 * bytes, before anything is allocated. The _double variants write doubles
 * and refuse with GAUNT_ARITHMETIC_FAULT, naming the element, where a
 * nonzero value leaves double's range: never an inf, NaN or 0 in its place
 * (GAUNT_ORTHONORMAL keeps values moderate). Displacements come as arrays
 * kd[i], theta[i], phi[i], i < count; threads threads (0: one per core)
 * share them. */
typedef struct gaunt_translation_plan gaunt_translation_plan;

/* 1 <= N_rows, N_cols <= GAUNT_MAX_TRANSLATION_ORDER. */
GAUNT_API int gaunt_translation_plan_create(int N_rows, int N_cols, gaunt_translation_plan** plan);
/* NULL, and a handle freed already, are ignored. */
GAUNT_API void gaunt_translation_plan_free(gaunt_translation_plan* plan);
/* The numbers of rows and columns of the plan's matrices. */
GAUNT_API int gaunt_translation_plan_shape(const gaunt_translation_plan* plan, size_t* rows, size_t* columns);

/* What a request is, for gaunt_translation_plan_bytes. */
enum {
    GAUNT_SINK_MATRICES = 0, /* whole matrices; amount unused */
    GAUNT_SINK_ROWS = 1,     /* amount rows of one translation */
    GAUNT_SINK_APPLY = 2     /* amount vectors per displacement */
};

/* The memory of a request of count displacements: *output_bytes the
 * caller's outputs in long double elements (half of it in double), and
 * *working_bytes what the library takes beside them. Returns
 * GAUNT_OUT_OF_MEMORY, naming the bytes, when their sum exceeds what the
 * machine can give now (available memory, address-space limit); the two
 * results are set in either case. */
GAUNT_API int gaunt_translation_plan_bytes(const gaunt_translation_plan* plan, int sink, size_t count, size_t amount,
                                           int method, int accuracy, unsigned threads, size_t* output_bytes,
                                           size_t* working_bytes);

/* Whole matrices A and B of count translations, row-major (element
 * [row * columns + column]), translation i from element i * rows * columns
 * on; capacity (elements of each of A and B) at least count * rows *
 * columns. Written straight into A and B: no other copy is made. */
GAUNT_API int gaunt_translation_plan_matrices(const gaunt_translation_plan* plan, size_t count, const long double* kd,
                                              const long double* theta, const long double* phi, int wave,
                                              int normalization, int method, int accuracy, unsigned threads,
                                              gaunt_complex* A, gaunt_complex* B, size_t capacity,
                                              gaunt_stop_callback stop, void* stop_data);
GAUNT_API int gaunt_translation_plan_matrices_double(const gaunt_translation_plan* plan, size_t count,
                                                     const long double* kd, const long double* theta,
                                                     const long double* phi, int wave, int normalization, int method,
                                                     int accuracy, unsigned threads, gaunt_complex_double* A,
                                                     gaunt_complex_double* B, size_t capacity, gaunt_stop_callback stop,
                                                     void* stop_data);

/* The same, with what the values traded for speed: largest_bound[i] (count
 * values) receives, for translation i, the largest error bound of an
 * element relative to the 2-norm of its row of A and B together. The bounds
 * are carried through the sums and are safe rather than tight: they
 * overstate the errors measured against certified values by one to three
 * orders of magnitude at moderate kd, by far more on the fast method where
 * kd well exceeds the orders; with GAUNT_ACCURACY_CERTIFIED they are half
 * an ulp of each element. */
GAUNT_API int gaunt_translation_plan_matrices_bounded(const gaunt_translation_plan* plan, size_t count,
                                                      const long double* kd, const long double* theta,
                                                      const long double* phi, int wave, int normalization, int method,
                                                      int accuracy, unsigned threads, gaunt_complex* A,
                                                      gaunt_complex* B, size_t capacity, long double* largest_bound,
                                                      gaunt_stop_callback stop, void* stop_data);
GAUNT_API int gaunt_translation_plan_matrices_double_bounded(const gaunt_translation_plan* plan, size_t count,
                                                             const long double* kd, const long double* theta,
                                                             const long double* phi, int wave, int normalization,
                                                             int method, int accuracy, unsigned threads,
                                                             gaunt_complex_double* A, gaunt_complex_double* B,
                                                             size_t capacity, long double* largest_bound,
                                                             gaunt_stop_callback stop, void* stop_data);

/* Rows first_row <= row < end_row <= rows of one translation, row-major
 * ((end_row - first_row) * columns elements, capacity at least that). */
GAUNT_API int gaunt_translation_plan_rows(const gaunt_translation_plan* plan, long double kd, long double theta,
                                          long double phi, int wave, int normalization, int method, int accuracy,
                                          size_t first_row, size_t end_row, gaunt_complex* A, gaunt_complex* B,
                                          size_t capacity, gaunt_stop_callback stop, void* stop_data);
GAUNT_API int gaunt_translation_plan_rows_double(const gaunt_translation_plan* plan, long double kd, long double theta,
                                                 long double phi, int wave, int normalization, int method, int accuracy,
                                                 size_t first_row, size_t end_row, gaunt_complex_double* A,
                                                 gaunt_complex_double* B, size_t capacity, gaunt_stop_callback stop,
                                                 void* stop_data);

/* The same, with *largest_bound the largest error bound of these rows'
 * elements relative to their row's norm, as the _bounded matrices report
 * it: the largest over blocks of rows is that of the whole matrices. */
GAUNT_API int gaunt_translation_plan_rows_bounded(const gaunt_translation_plan* plan, long double kd, long double theta,
                                                  long double phi, int wave, int normalization, int method,
                                                  int accuracy, size_t first_row, size_t end_row, gaunt_complex* A,
                                                  gaunt_complex* B, size_t capacity, long double* largest_bound,
                                                  gaunt_stop_callback stop, void* stop_data);
GAUNT_API int gaunt_translation_plan_rows_double_bounded(
    const gaunt_translation_plan* plan, long double kd, long double theta, long double phi, int wave, int normalization,
    int method, int accuracy, size_t first_row, size_t end_row, gaunt_complex_double* A, gaunt_complex_double* B,
    size_t capacity, long double* largest_bound, gaunt_stop_callback stop, void* stop_data);

/* A field about the old origin with coefficients (p, q) has about the new
 * origin p' = A p + B q, q' = B p + A q; no matrix is formed. For
 * displacement i and vector v < vectors, x holds p (columns values, in the
 * column order) then q from element (i * vectors + v) * 2 * columns on, and
 * y receives p' then q' (rows values each) from element (i * vectors + v) *
 * 2 * rows on; x_length and y_capacity are the elements of x and y. */
GAUNT_API int gaunt_translation_plan_apply(const gaunt_translation_plan* plan, size_t count, const long double* kd,
                                           const long double* theta, const long double* phi, int wave,
                                           int normalization, int method, int accuracy, unsigned threads,
                                           size_t vectors, const gaunt_complex* x, size_t x_length, gaunt_complex* y,
                                           size_t y_capacity, gaunt_stop_callback stop, void* stop_data);
GAUNT_API int gaunt_translation_plan_apply_double(const gaunt_translation_plan* plan, size_t count,
                                                  const long double* kd, const long double* theta,
                                                  const long double* phi, int wave, int normalization, int method,
                                                  int accuracy, unsigned threads, size_t vectors,
                                                  const gaunt_complex_double* x, size_t x_length,
                                                  gaunt_complex_double* y, size_t y_capacity, gaunt_stop_callback stop,
                                                  void* stop_data);

/* ---- coefficient tables in memory ------------------------------------- */

/* One record of a coefficient table: record k holds a(m, n, mu, nu, p). */
typedef struct gaunt_record_index {
    int32_t m;
    int32_t nu;
    int32_t mu;
    int32_t p;
} gaunt_record_index;

/* The number of records of the table (N, n), 1 <= n <= N <= GAUNT_MAX_TABLE_N:
 * the records of the coefficient file Vorlane_<N>_<n>.dat. */
GAUNT_API int gaunt_table_length(int N, int n, size_t* records);

/* The table (N, n) in the coefficient file's record order into values
 * (capacity at least gaunt_table_length). By the recursion N is at most
 * GAUNT_MAX_RECURSION_TABLE_N, and the values are bit for bit the file's,
 * its accuracy test included. stop may be NULL. */
GAUNT_API int gaunt_table(int N, int n, int arithmetic, long double* values, size_t capacity, gaunt_stop_callback stop,
                          void* stop_data);

/* The indices (m, nu, mu, p) of every record of the table (N, n). */
GAUNT_API int gaunt_table_indices(int N, int n, gaunt_record_index* indices, size_t capacity);

/* ---- table sets: the files a scattering code reads --------------------- */

/* Writes the table set of N into a folder (made, as mkdir makes it, when
 * only it is missing): Vorlane_<N>_<n>.dat
 * and Tessaly_<N>_<n>.dat for n = 1 .. N, on every core. Nothing is written
 * when a file of the set is present already or the folder lacks the space;
 * a file is complete under its final name or absent, also after a stop or a
 * failure (files finished before stay). stop may be NULL. */
GAUNT_API int gaunt_write_tables(int N, const char* folder, int arithmetic, gaunt_stop_callback stop, void* stop_data);

/* A table set opened for reading, known by its handle. A handle is valid
 * from its open (or copy) to its close; every call with a handle that is
 * not open (closed already, or never opened) is refused with
 * GAUNT_INVALID_ARGUMENT, and no handle value is ever handed out twice. */
typedef struct gaunt_table_set gaunt_table_set;

/* Opens the set of N (1 <= N <= GAUNT_MAX_TABLE_N) in folder: every file of
 * the set must be present. The pair of files of an n is read, and checked,
 * at its first look-up, and then held in memory by the set. */
GAUNT_API int gaunt_tables_open(const char* folder, int N, gaunt_table_set** set);

/* a(m,n,mu,nu,p) through the position file of n, as a scattering code finds
 * it: 0 where the tables hold no coefficient (odd n+nu-p, a degree below the
 * group's last). GAUNT_INDEX_OUT_OF_RANGE unless 1 <= n <= N, 1 <= nu <= N,
 * |m| <= n, |mu| <= nu and 0 <= p <= n+nu. */
GAUNT_API int gaunt_tables_lookup(gaunt_table_set* set, int m, int n, int mu, int nu, int p, long double* value);

/* The records of the coefficient file of n, in file order (the indices of
 * each are those of gaunt_table_indices): gaunt_tables_length gives their
 * number, which the file's size must match; gaunt_tables_records reads the
 * file into values, straight, without keeping it in the set. */
GAUNT_API int gaunt_tables_length(gaunt_table_set* set, int n, size_t* records);
GAUNT_API int gaunt_tables_records(gaunt_table_set* set, int n, long double* values, size_t capacity);

/* A second handle of an open set, for a second owner (a copy of a Fortran
 * variable, another thread's object): each handle is closed on its own, and
 * the set stays open while any handle of it is. */
GAUNT_API int gaunt_tables_copy(gaunt_table_set* set, gaunt_table_set** copy);

/* Closes the handle; the set's memory is released with its last handle,
 * once the calls that use it have returned. NULL, and a handle closed
 * already, are ignored. */
GAUNT_API void gaunt_tables_close(gaunt_table_set* set);

#ifdef __cplusplus
}
#endif

#endif /* GAUNT_TABLES_H */
