/* One Gaunt coefficient through the C API, then the same coefficient looked
 * up in a table set of N = 5 written into the folder given as argument.
 *
 *   cc coefficient_and_lookup.c $(pkg-config --cflags --libs gaunt-tables) -o coefficient_and_lookup
 *   ./coefficient_and_lookup tables-5
 */
#include <stdio.h>

#include <gaunt_tables/gaunt_tables.h>

static int failed(const char* what) {
    fprintf(stderr, "%s: %s\n", what, gaunt_last_error());
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    long double a;
    if (gaunt_coefficient(1, 5, -2, 4, 5, GAUNT_CORRECTLY_ROUNDED, &a) != GAUNT_SUCCESS)
        return failed("gaunt_coefficient");
    printf("a(1,5,-2,4,5) = %.19Le\n", a);

    /* A set written before (by this program or another) is used as it is. */
    gaunt_table_set* tables;
    if (gaunt_tables_open(argv[1], 5, &tables) != GAUNT_SUCCESS) {
        if (gaunt_write_tables(5, argv[1], GAUNT_CORRECTLY_ROUNDED, NULL, NULL) != GAUNT_SUCCESS)
            return failed("gaunt_write_tables");
        if (gaunt_tables_open(argv[1], 5, &tables) != GAUNT_SUCCESS) return failed("gaunt_tables_open");
    }
    long double looked_up;
    const int status = gaunt_tables_lookup(tables, 1, 5, -2, 4, 5, &looked_up);
    gaunt_tables_close(tables);
    if (status != GAUNT_SUCCESS) return failed("gaunt_tables_lookup");
    printf("from the table = %.19Le\n", looked_up);
    return 0;
}
