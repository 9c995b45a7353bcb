#!/usr/bin/python3
"""The whole translation matrix of one translation, by order N: the
straightforward double-precision program on GSL beside ours.

    /usr/bin/python3 bench/translation_gsl/translation_bench.py BUILD_DIR [N ...] [--full-up-to K] [--ours-only]

For each N (default 5 10 20 30 40 60 80 100) it runs, as whole processes,
bench_gsl_translation N (kd = 5, theta = 1.5, phi = 0.4375, outgoing waves,
plain normalisation) and prints its time and how many of its coefficients
are not finite. Above N = K (default 40) the GSL program would run for
hours, so it computes only every S-th column of the matrix (S chosen to keep
about 40 columns) and the line says so: the count is then of that sample.

Where the build has bench_translation_matrix (the translation library on the
same translation), it runs beside the GSL program and the line gives its time
and the ratios of the two, by wall time and by CPU time (ours builds its
index-only parts on every core, the GSL program uses one). Both checksums (the sum of |A| + |B| over the
finite coefficients) are printed; they agree where the GSL program stays in
range.

Before timing anything, the GSL program's values are checked against the
six worked values of the definitions (kd = 1.75, theta = 0.875, phi = 0.5,
both waves), so that the yardstick computes the same coefficients as ours.
"""
import os
import resource
import subprocess
import sys
import time

KD, THETA, PHI = "5", "1.5", "0.4375"
DEFAULT_ORDERS = [5, 10, 20, 30, 40, 60, 80, 100]

# (m, n, mu, nu): (A, B) for outgoing waves, then for regular ones.
WORKED = {
    (1, 1, 1, 1): ((0.55279022012642142462 + 0.15803428243397257239j, 0.48466563139054141133 + 0.40686290611243345781j),
                   (0.55279022012642142462 + 0j, 0.40686290611243345781j)),
    (0, 1, 1, 2): ((2.9007716041346722395 - 3.3502207321102546263j, -1.7036924875615474666 - 1.3422847784151390154j),
                   (0.82447582593640511934 + 0.45041319652507375274j, 0.17315509317190987242 - 0.31695827200315664205j)),
    (-1, 2, 1, 1): ((3.6279573716275181334 - 2.2331366591499650886j, -0.56651694670917535389 - 1.3269822524346228311j),
                    (0.043804485190839184796 + 0.0682214436107442155j, 0.20217518282480250272 - 0.12981519201697900653j)),
}


def check_worked_values(gsl):
    for (m, n, mu, nu), expected in WORKED.items():
        for wave, (A, B) in zip(([], ["--regular"]), expected):
            out = subprocess.run([gsl, "--element", str(m), str(n), str(mu), str(nu), "1.75", "0.875", "0.5"] + wave,
                                 check=True, capture_output=True, text=True).stdout.split()
            got_A = complex(float(out[1]), float(out[2]))
            got_B = complex(float(out[4]), float(out[5]))
            for got, want, name in ((got_A, A, "A"), (got_B, B, "B")):
                if abs(got - want) > 1e-13 * abs(want):
                    sys.exit(f"bench_gsl_translation: {name} of (m,n,mu,nu) = {(m, n, mu, nu)} {wave} is {got}, "
                             f"the definitions give {want}")


def run(command):
    """Wall time and CPU time (user + system, all threads) of the whole
    process, and the words it printed. On a busy machine the CPU time is the
    steadier figure; ours uses every core, so its CPU time exceeds its wall
    time."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, dict(zip(out[0::2], out[1::2]))


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    build = args.pop(0)
    full_up_to = 40
    if "--full-up-to" in args:
        at = args.index("--full-up-to")
        full_up_to = int(args[at + 1])
        del args[at:at + 2]
    orders = [int(a) for a in args] or DEFAULT_ORDERS
    gsl = os.path.join(build, "bin", "bench_gsl_translation")
    ours = os.path.join(build, "bin", "bench_translation_matrix")
    have_ours = os.access(ours, os.X_OK)
    check_worked_values(gsl)
    print(f"kd = {KD}, theta = {THETA}, phi = {PHI}; outgoing waves, plain normalisation; whole processes")
    for N in orders:
        size = N * (N + 2)
        command = [gsl, str(N), KD, THETA, PHI]
        sample = ""
        if N > full_up_to:
            stride = max(1, size // 40)
            command += ["--stride", str(stride)]
            sample = f" (every {stride}th column)"
        seconds, cpu, words = run(command)
        line = (f"N = {N:3d}  GSL {seconds:9.2f} s (CPU {cpu:9.2f} s)  non-finite {words['nonfinite']} of "
                f"{words['coefficients']}{sample}  checksum {float(words['checksum']):.6e}")
        if have_ours:
            our_seconds, our_cpu, our_words = run([ours, str(N), KD, THETA, PHI])
            line += (f" | ours {our_seconds:7.3f} s (CPU {our_cpu:7.3f} s)  non-finite {our_words['nonfinite']} of "
                     f"{our_words['coefficients']}  checksum {float(our_words['checksum']):.6e}")
            if not sample:
                line += f"  GSL/ours wall {seconds / our_seconds:.1f}x, CPU {cpu / our_cpu:.1f}x"
        print(line, flush=True)


if __name__ == "__main__":
    main()
