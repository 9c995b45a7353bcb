// Built into gaunt-tables-mpi only under the address sanitizer. OpenMPI
// keeps allocations of its own, and of the components it unloads, to the
// end of the process, so the leak check would fail every run on memory
// that is not ours; the sanitizer still checks every access the driver
// makes.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
