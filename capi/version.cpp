// The release the C library belongs to.
#include <gaunt_tables/gaunt_tables.h>
#include "gaunt_tables_version.h"

extern "C" const char* gaunt_version(void) { return GAUNT_TABLES_VERSION; }
