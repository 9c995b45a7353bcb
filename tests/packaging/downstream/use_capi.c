/* A downstream C program on the installed C library: one coefficient by the
 * recursion, and the same coefficient read through the installed tables.
 * A record inside its group holds the recursion's value bit for bit.
 *
 *   use_capi <folder holding the table set of N = 7> */
#include <stdio.h>

#include <gaunt_tables/gaunt_tables.h>

int main(int argc, char** argv) {
    long double computed = 0.0L, stored = 1.0L, zero = 1.0L;
    gaunt_table_set* tables = NULL;
    if (argc != 2) {
        fprintf(stderr, "usage: use_capi TABLE_FOLDER\n");
        return 2;
    }
    if (gaunt_coefficient(1, 5, -2, 7, 8, GAUNT_RECURSION, &computed) != GAUNT_SUCCESS ||
        gaunt_tables_open(argv[1], 7, &tables) != GAUNT_SUCCESS ||
        gaunt_tables_lookup(tables, 1, 5, -2, 7, 8, &stored) != GAUNT_SUCCESS ||
        gaunt_tables_lookup(tables, 1, 5, -2, 7, 7, &zero) != GAUNT_SUCCESS) {
        fprintf(stderr, "use_capi: %s\n", gaunt_last_error());
        gaunt_tables_close(tables);
        return 1;
    }
    gaunt_tables_close(tables);
    printf("libgaunt_tables %s: computed %.19Le, table %.19Le\n", gaunt_version(), computed, stored);
    return computed == stored && zero == 0.0L ? 0 : 1;
}
