// write_tables and Tables: the files a scattering code reads, written and
// read through the C API.
#include <pybind11/stl/filesystem.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include <gaunt_tables/gaunt_tables.h>
#include "python_errors.h"

namespace gaunt_python {
namespace {

void WriteTableSet(long long N, const std::filesystem::path& directory, const py::args& positional,
                   const py::object& exact, const py::object& arithmeticName) {
    const int cN = CInt("N", N);
    const int arithmetic = ArithmeticCode(arithmeticName, ExactOf("write_tables", positional, exact), GAUNT_RECURSION);
    const std::string folder = directory.string();
    SignalWatch watch;
    int status;
    {
        py::gil_scoped_release release;
        status = gaunt_write_tables(cN, folder.c_str(), arithmetic, StopOnSignal, &watch);
    }
    if (status != GAUNT_SUCCESS) RaiseFor(status, &watch);
}

// A handle of a set of its own for one read, taken while the interpreter
// lock is held: a close() on another thread while the read runs without the
// lock closes only the Tables' handle, and the read finishes on the set.
class ReadingHandle {
public:
    explicit ReadingHandle(gaunt_table_set* set) { Check(gaunt_tables_copy(set, &handle_)); }
    ~ReadingHandle() { gaunt_tables_close(handle_); }
    ReadingHandle(const ReadingHandle&) = delete;
    ReadingHandle& operator=(const ReadingHandle&) = delete;
    gaunt_table_set* get() const { return handle_; }

private:
    gaunt_table_set* handle_ = nullptr;
};

// A table set opened for reading; released by close(), at the end of a with
// block, or when Python collects it. Reads on other threads may run while it
// is closed: each finishes on the set (see ReadingHandle), later ones raise.
class Tables {
public:
    Tables(const std::filesystem::path& directory, long long N) : N_(CInt("N", N)) {
        const std::string folder = directory.string();
        Check(gaunt_tables_open(folder.c_str(), N_, &set_));
    }
    ~Tables() { gaunt_tables_close(set_); }
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    int N() const { return N_; }

    void Close() {
        gaunt_tables_close(set_);
        set_ = nullptr;
    }

    LongDoubleArray Values(long long n) {
        const int cn = CInt("n", n);
        const ReadingHandle reading(Opened());
        gaunt_table_set* set = reading.get();
        std::size_t records = 0;
        Check(gaunt_tables_length(set, cn, &records));  // counted from N and n, no file read
        LongDoubleArray values(static_cast<py::ssize_t>(records));
        long double* out = values.mutable_data();
        int status;
        {
            // Reads the whole coefficient file (megabytes for a large N):
            // other Python threads run meanwhile.
            py::gil_scoped_release release;
            status = gaunt_tables_records(set, cn, out, records);
        }
        Check(status);
        return values;
    }

    py::object Lookup(const py::tuple& indices) {
        if (indices.size() != 5)
            RaisePython(PyExc_ValueError, "a table set is indexed by five integers [m, n, mu, nu, p], not " +
                                              std::to_string(indices.size()));
        static const char* const names[5] = {"m", "n", "mu", "nu", "p"};
        int c[5];
        for (std::size_t i = 0; i < 5; ++i) c[i] = CInt(names[i], indices[i]);
        const ReadingHandle reading(Opened());
        gaunt_table_set* set = reading.get();
        LongDoubleArray value(1);
        long double* out = value.mutable_data();
        int status;
        {
            py::gil_scoped_release release;
            status = gaunt_tables_lookup(set, c[0], c[1], c[2], c[3], c[4], out);
        }
        Check(status);
        return Scalar(value);
    }

private:
    gaunt_table_set* Opened() const {
        if (set_ == nullptr) RaisePython(PyExc_ValueError, "the table set of N = " + std::to_string(N_) + " is closed");
        return set_;
    }

    int N_;
    gaunt_table_set* set_ = nullptr;
};

}  // namespace

void AddTableSets(py::module_& module) {
    module.def("write_tables", &WriteTableSet, py::arg("N"), py::arg("directory"),
               py::arg_v("exact", NotGiven(), "False"), py::arg_v("arithmetic", NotGiven(), "'recursion'"),
               R"(Writes the table set of N into a directory (made when only it is missing).

The coefficient files Vorlane_<N>_<n>.dat and the position files
Tessaly_<N>_<n>.dat for n = 1 .. N, on every core. Nothing is written when a
file of the set is present already or the space is short (OSError). Each
file is complete under its final name or absent, also after Ctrl-C
(KeyboardInterrupt). arithmetic (and the older exact) as for table():
"recursion" by default, the window's files, for N up to
MAX_RECURSION_TABLE_N; "correctly-rounded" for N up to MAX_TABLE_N. Tables()
takes the directory first: by keyword, write_tables(N=20, directory="t")
and Tables(directory="t", N=20) need no order.)");

    py::class_<Tables>(module, "Tables", R"(The table set of N in a directory, read as a scattering code reads it.

    with gaunt_tables.Tables("tables", 20) as t:
        a = t[1, 5, -2, 7, 8]      # a(m, n, mu, nu, p) through the position file
        records = t.values(5)      # the records of Vorlane_20_5.dat

Every file of the set must be present (OSError otherwise). For look-ups,
the two files of an n are read and checked on the first look-up in that n
(OSError for a damaged or foreign file) and then held in memory; values(n)
reads its file anew at each call. The arguments may be given by keyword in
any order, Tables(N=20, directory="tables"), as for write_tables().)")
        .def(py::init<const std::filesystem::path&, long long>(), py::arg("directory"), py::arg("N"))
        .def_property_readonly("N", &Tables::N, "The Wiscombe number N of the set.")
        .def("values", &Tables::Values, py::arg("n"),
             R"(The records of the coefficient file of n, in file order, as a numpy array of longdouble.

The file is read at each call, straight into the new array, and not kept:
keep the array to use it again. OSError for a file of the wrong size.
table_indices(N, n) gives the indices of each record.)")
        .def("__getitem__", &Tables::Lookup,
             R"(t[m, n, mu, nu, p]: a(m, n, mu, nu, p) through the position file, as numpy.longdouble.

0 where the tables hold no coefficient (odd n + nu - p, a degree below the
last of its group). ValueError for indices outside the set: it holds
1 <= n <= N, 1 <= nu <= N, |m| <= n, |mu| <= nu, 0 <= p <= n + nu.)")
        .def("close", &Tables::Close, "Releases the memory of the files; the set cannot be used afterwards.")
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](Tables& self, const py::args&) { self.Close(); });
}

}  // namespace gaunt_python
