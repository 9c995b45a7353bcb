#!/usr/bin/python3
"""The Python and Fortran modules side by side with the C++ libraries.

    /usr/bin/python3 bench/bindings/bindings_bench.py BUILD_DIR [ROUNDS]

Two pieces of work, each timed inside its own process (so that neither the
interpreter's start nor numpy's import counts):

  read   every table of N = 20 (both files of each n) read into memory: the
         C++ table reader; Tables(folder, 20).values(n) for every n in
         Python; tables%load(n, values) for every n in Fortran;
  table  the table (20, 20) by the recursion into memory: the kernel's
         generator in C++; gaunt_tables.table(20, 20) in Python.

Each round runs the C++ program, then Python, then Fortran, one after the
other; each reports the median of its repeats. A ratio is taken within a
round, so that a machine whose speed drifts (other builds) still gives
comparable ratios; the median ratio over the rounds is printed last.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

# Repeats within one process: reading a set takes some 200 ms, the table a
# few milliseconds, which a busy machine disturbs more.
READ_REPEATS = 9
TABLE_REPEATS = 41


def median_of_program(command):
    """The median a reference program prints for its repeats."""
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return float(output.split()[1])


def median_of(work, repeats):
    seconds = []
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        seconds.append(time.perf_counter() - start)
    return statistics.median(seconds)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 7
    sys.path.insert(0, os.path.join(build, "python"))
    import gaunt_tables as gt

    cxx = os.path.join(build, "bin", "bindings_cxx_reference")
    fortran = os.path.join(build, "bin", "bindings_fortran_reference")
    with tempfile.TemporaryDirectory() as folder:
        gt.write_tables(20, folder)

        def read_in_python():
            # All twenty arrays held at once, as the C++ side holds its twenty
            # readers and a scattering code its tables.
            with gt.Tables(folder, 20) as tables:
                return [tables.values(n) for n in range(1, 21)]

        ratios = {"read: Python / C++": [], "read: Fortran / C++": [], "table(20, 20): Python / C++": []}
        for round_number in range(1, rounds + 1):
            read_cxx = median_of_program([cxx, "read", folder, "20", str(READ_REPEATS)])
            read_python = median_of(read_in_python, READ_REPEATS)
            read_fortran = (median_of_program([fortran, folder, "20", str(READ_REPEATS)])
                            if os.path.exists(fortran) else None)
            table_cxx = median_of_program([cxx, "table", "20", "20", str(TABLE_REPEATS)])
            table_python = median_of(lambda: gt.table(20, 20), TABLE_REPEATS)
            ratios["read: Python / C++"].append(read_python / read_cxx)
            if read_fortran is not None:
                ratios["read: Fortran / C++"].append(read_fortran / read_cxx)
            ratios["table(20, 20): Python / C++"].append(table_python / table_cxx)
            print(f"round {round_number}: read C++ {read_cxx * 1e3:.1f} ms, Python {read_python * 1e3:.1f} ms"
                  + (f", Fortran {read_fortran * 1e3:.1f} ms" if read_fortran is not None else "")
                  + f"; table(20, 20) C++ {table_cxx * 1e3:.1f} ms, Python {table_python * 1e3:.1f} ms")
        for name, values in ratios.items():
            if values:
                print(f"{name}: median ratio {statistics.median(values):.3f} "
                      f"(rounds {min(values):.3f} .. {max(values):.3f})")


if __name__ == "__main__":
    main()
