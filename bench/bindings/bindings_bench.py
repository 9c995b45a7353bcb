#!/usr/bin/python3
"""The Python and Fortran modules side by side with C++ doing the same work.

    /usr/bin/python3 bench/bindings/bindings_bench.py BUILD_DIR [ROUNDS]

Three pieces of work on the table set of N = 20, each timed inside its own
process (so that neither the interpreter's start nor numpy's import counts):

  load    every table of the set made ready for look-ups, as a scattering
          code loads it: both files of each n read and checked by the table
          reader, all twenty held at once, and a(n, n, 20, 20, n + 20) looked
          up in each. C++: the table reader (gaunt_tables::TableReader)
          itself; Python: Tables(folder, 20)[n, n, 20, 20, n + 20] for every
          n; Fortran: tables%lookup for every n. The modules reach the same
          reader through the C API, so this is the C++ reader's work with
          the modules' calls on top.
  values  the records of every coefficient file into arrays, all twenty held
          at once (no position file is read). C++: gaunt_tables_records of
          the C API; Python: Tables(folder, 20).values(n) for every n;
          Fortran: tables%load(n, values) for every n.
  table   the table (20, 20) by the recursion into memory: the kernel's
          generator in C++; gaunt_tables.table(20, 20) in Python.

Each repeat ends with the set closed and the memory released. Each side also
reads once more, untimed, and gives the word sum of the values it read (the
integers of bytes 0-3, 4-7 and 8-9 of each extended value, added); the
benchmark stops unless all sides give the same sum.

Most of the time of load and values goes to the first touch of the memory
taken for the records (the files come from the page cache): a process whose
allocator hands the same pages back at the next repeat reads a set some
thirty times faster. So these two ratios also tell how each process's
allocator reuses memory between repeats, not only what the module costs.

Each round runs the C++ program, then Python, then Fortran, one after the
other; each reports the median of its repeats. A ratio is taken within a
round, so that a machine whose speed drifts (other builds) still gives
comparable ratios; last come the median time of each side over the rounds
and the median ratio, with the range over the rounds.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

N = 20
# Repeats within one process: loading a set takes some 130 ms, the table a
# few milliseconds, which a busy machine disturbs more.
READ_REPEATS = 9
TABLE_REPEATS = 41


def run_program(command):
    """The median and the word sum a reference program prints."""
    words = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    if len(words) != 4 or words[0] != "median" or words[2] != "checksum":
        sys.exit(f"{command[0]}: unexpected output {' '.join(words)!r}")
    return float(words[1]), int(words[3])


def median_of(work, repeats):
    seconds = []
    for _ in range(repeats):
        start = time.perf_counter()
        work()  # the result is dropped here, its memory released inside the timing
        seconds.append(time.perf_counter() - start)
    return statistics.median(seconds)


def word_sum(values):
    """bindings_cxx_reference's checksum of an array (or list) of longdouble."""
    words = np.asarray(values, dtype=np.longdouble).view(np.uint32).reshape(-1, 4)
    return (int(words[:, 0].sum(dtype=np.uint64)) + int(words[:, 1].sum(dtype=np.uint64))
            + int((words[:, 2] & 0xFFFF).sum(dtype=np.uint64)))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 7
    sys.path.insert(0, os.path.join(build, "python"))
    import gaunt_tables as gt

    cxx = os.path.join(build, "bin", "bindings_cxx_reference")
    fortran = os.path.join(build, "bin", "bindings_fortran_reference")
    has_fortran = os.path.exists(fortran)
    with tempfile.TemporaryDirectory() as folder:
        gt.write_tables(N, folder)

        def load_in_python():
            with gt.Tables(folder, N) as tables:
                return [tables[n, n, N, N, n + N] for n in range(1, N + 1)]

        def values_in_python():
            with gt.Tables(folder, N) as tables:
                return [tables.values(n) for n in range(1, N + 1)]

        def table_in_python():
            return gt.table(N, N)

        # work: (Python's work, its repeats, the reference programs' commands by side)
        works = {
            "load": (load_in_python, READ_REPEATS,
                     {"C++": [cxx, "load", folder, str(N)],
                      "Fortran": [fortran, "load", folder, str(N)] if has_fortran else None}),
            "values": (values_in_python, READ_REPEATS,
                       {"C++": [cxx, "values", folder, str(N)],
                        "Fortran": [fortran, "values", folder, str(N)] if has_fortran else None}),
            f"table({N}, {N})": (table_in_python, TABLE_REPEATS,
                                 {"C++": [cxx, "table", str(N), str(N)], "Fortran": None}),
        }
        expected = {
            "load": word_sum(load_in_python()),
            "values": sum(word_sum(values) for values in values_in_python()),
            f"table({N}, {N})": word_sum(table_in_python()),
        }

        times = {(work, side): [] for work in works for side in ("C++", "Python", "Fortran")}
        print(f"load average at the start: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
        for round_number in range(1, rounds + 1):
            parts = []
            for work, (python_work, repeats, commands) in works.items():
                seconds = {}
                seconds["C++"], checksum = run_program(commands["C++"] + [str(repeats)])
                sides = {"C++": checksum}
                seconds["Python"] = median_of(python_work, repeats)
                if commands["Fortran"] is not None:
                    seconds["Fortran"], sides["Fortran"] = run_program(commands["Fortran"] + [str(repeats)])
                for side, checksum in sides.items():
                    if checksum != expected[work]:
                        sys.exit(f"{work}: {side} read values of word sum {checksum}, Python {expected[work]}")
                for side, value in seconds.items():
                    times[(work, side)].append(value)
                parts.append(f"{work} " + ", ".join(f"{side} {value * 1e3:.1f} ms" for side, value in seconds.items()))
            print(f"round {round_number}: " + "; ".join(parts))
        print(f"load average at the end: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
        print("checksums equal on all sides: " + ", ".join(f"{work} {value}" for work, value in expected.items()))
        for work in works:
            cxx_times = times[(work, "C++")]
            print(f"{work}: median C++ {statistics.median(cxx_times) * 1e3:.1f} ms", end="")
            for side in ("Python", "Fortran"):
                side_times = times[(work, side)]
                if not side_times:
                    continue
                ratios = [a / b for a, b in zip(side_times, cxx_times)]
                print(f"; {side} {statistics.median(side_times) * 1e3:.1f} ms, {side} / C++ median ratio "
                      f"{statistics.median(ratios):.3f} (rounds {min(ratios):.3f} .. {max(ratios):.3f})", end="")
            print()


if __name__ == "__main__":
    main()
