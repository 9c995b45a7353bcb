"""gaunt-tables translation-matrix, read back as its users read it: by numpy.

The .npz archive passes zipfile's CRC check and loads as A and B of the
asked shape and dtype; the .npy pair holds the same matrices; elements
equal the coefficients `translation` prints; a second run does not replace
a file; a refused command line writes nothing; the same matrices give the
same bytes; the largest error bound relative to its row is reported when
asked for.

    translation_matrix_files.py PROGRAM
"""
import json
import os
import subprocess
import sys
import tempfile
import zipfile

import numpy as np

PROGRAM = sys.argv[1]
failures = []


def run(*args):
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def pair(m, n, mu, nu, *displacement, normalization="plain"):
    """A and B as `translation` prints them (JSON's hexadecimal: every bit)."""
    out = run("translation", "--format", "json", "--normalization", normalization, "--", str(m), str(n), str(mu),
              str(nu), *displacement)
    record = json.loads(out.stdout)
    # numpy reads C99 hexadecimal text into a longdouble without loss (strtold).
    return [np.clongdouble(np.longdouble(record[k][0]) + 1j * np.longdouble(record[k][1])) for k in ("A_hex", "B_hex")]


def index(n, m):
    return n * (n + 1) + m - 1


with tempfile.TemporaryDirectory() as folder:
    archive = os.path.join(folder, "t.npz")
    result = run("translation-matrix", "4", "3.5", "1.1", "0.4", "--columns", "3", "--output", archive,
                 "--error-bound")
    check(result.returncode == 0, "npz written: " + result.stderr)
    # What the values traded for speed, on standard error when asked for.
    prefix = "gaunt-tables translation-matrix: largest error bound relative to its row: "
    check(result.stderr.startswith(prefix) and 0 < float(result.stderr[len(prefix):]) < 1e-13,
          "the largest bound is reported: " + result.stderr)
    with zipfile.ZipFile(archive) as z:
        check(sorted(z.namelist()) == ["A.npy", "B.npy"], "members A.npy and B.npy")
        check(z.testzip() is None, "every member's CRC-32 holds")
        check(all(i.compress_type == zipfile.ZIP_STORED for i in z.infolist()), "stored uncompressed")
    with np.load(archive) as data:
        A, B = data["A"], data["B"]
    check(A.dtype == np.clongdouble and A.dtype.str == "<c32", "extended by default: " + str(A.dtype))
    check(A.shape == (24, 15) and B.shape == (24, 15), "rows of order 4, columns of order 3: " + str(A.shape))
    worst = 0.0
    for (m, n, mu, nu) in [(1, 1, 1, 1), (-2, 4, 3, 3), (0, 2, -1, 1), (4, 4, -3, 3)]:
        want = pair(m, n, mu, nu, "3.5", "1.1", "0.4")
        for got, w in zip((A[index(n, m), index(nu, mu)], B[index(n, m), index(nu, mu)]), want):
            worst = max(worst, float(abs(got - w) / max(abs(w), 1)))
    check(worst < 1e-17, "elements equal the single coefficients: %.3g" % worst)

    # The pair of .npy files, in double and orthonormal.
    stem = os.path.join(folder, "u.npy")
    result = run("translation-matrix", "4", "3.5", "1.1", "0.4", "--columns", "3", "--output", stem, "--dtype",
                 "complex128", "--normalization", "orthonormal", "--wave", "regular")
    check(result.returncode == 0, "npy pair written: " + result.stderr)
    Ad, Bd = (np.load(os.path.join(folder, "u_%s.npy" % k)) for k in "AB")
    check(Ad.dtype.str == "<c16" and Ad.shape == (24, 15), "complex128 pair: " + str(Ad.dtype))
    check(not os.path.exists(stem), "FILE.npy itself is not written")
    check(np.max(np.abs(Ad)) <= 1 and np.max(np.abs(Bd)) <= 1, "regular orthonormal elements are at most 1")
    result = run("translation-matrix", "4", "3.5", "1.1", "0.4", "--columns", "3", "--output",
                 os.path.join(folder, "v.npz"), "--normalization", "orthonormal", "--wave", "regular")
    with np.load(os.path.join(folder, "v.npz")) as data:
        check(np.array_equal(Ad, data["A"].astype(np.complex128)), "double output is the extended one rounded")

    # Existing files are kept; nothing else is left behind.
    before = open(archive, "rb").read()
    result = run("translation-matrix", "2", "1", "1", "1", "--output", archive)
    check(result.returncode == 1 and "exists" in result.stderr, "an existing file is refused: " + result.stderr)
    check(open(archive, "rb").read() == before, "the existing file is untouched")
    for args in (["2", "1", "1", "1", "--output", os.path.join(folder, "w.txt")],
                 ["2", "1", "1", "1", "--output", os.path.join(folder, "w.npz"), "--dtype", "float"],
                 ["2", "1", "1", "1", "--output", os.path.join(folder, "w.npz"), "--method", "slow"],
                 ["0", "1", "1", "1", "--output", os.path.join(folder, "w.npz")],
                 ["2", "-1", "1", "1", "--output", os.path.join(folder, "w.npz")],
                 ["2", "1", "1", "--output", os.path.join(folder, "w.npz")]):
        result = run("translation-matrix", *args)
        check(result.returncode == 2, "refused command line %s: %d %s" % (args, result.returncode, result.stderr))
    check(sorted(os.listdir(folder)) == ["t.npz", "u_A.npy", "u_B.npy", "v.npz"],
          "only the finished files stand: %s" % sorted(os.listdir(folder)))

    # The same matrices, the same bytes.
    again = os.path.join(folder, "again.npz")
    quiet = run("translation-matrix", "4", "3.5", "1.1", "0.4", "--columns", "3", "--output", again)
    check(quiet.returncode == 0 and quiet.stderr == "", "no report unless asked for: " + quiet.stderr)
    check(open(again, "rb").read() == before, "a second run (without bounds) writes the same bytes")

    # Certified: each element is the single pair as `translation` prints it, to the bit.
    certified = os.path.join(folder, "c.npz")
    result = run("translation-matrix", "3", "3.5", "1.1", "0.4", "--accuracy", "certified", "--output", certified,
                 "--error-bound")
    check(result.returncode == 0, "certified npz written: " + result.stderr)
    check(result.stderr.startswith(prefix) and float(result.stderr[len(prefix):]) <= 2.0**-64,
          "certified elements are bounded by half an ulp: " + result.stderr)
    with np.load(certified) as data:
        Ac, Bc = data["A"], data["B"]
    for (m, n, mu, nu) in [(1, 1, 1, 1), (-2, 3, 3, 3), (0, 2, -1, 1), (0, 2, 0, 2)]:
        want = pair(m, n, mu, nu, "3.5", "1.1", "0.4")
        check([Ac[index(n, m), index(nu, mu)], Bc[index(n, m), index(nu, mu)]] == want,
              "certified element (%d, %d, %d, %d) is the single pair" % (m, n, mu, nu))
    result = run("translation-matrix", "2", "1", "1", "1", "--accuracy", "exact", "--output", certified)
    check(result.returncode == 2 and "--accuracy = 'exact' is not one of fast or certified" in result.stderr,
          "an unknown accuracy is refused: " + result.stderr)

if failures:
    sys.exit("%d failure(s)" % len(failures))
print("translation-matrix files: every case as expected")
