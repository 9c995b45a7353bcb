// The help of gaunt-tables: what --help prints, and the one source of its
// manual page (help2man reads --help and --version). Each text starts with
// its usage line, describes, lists its options one per line starting with
// the option, and ends with the exit statuses.
#include "help_texts.h"

namespace gaunt::cli {

// A macro rather than a constant, because only string literals standing side by side are joined
// into one, and every text below ends with these lines. The numbers are typed out, so a change in
// exit_codes.h has to be repeated here. The signal line follows ExitSignalBase: 128 + 1 = 129 for
// SIGHUP, 128 + 2 = 130 for SIGINT, 128 + 13 = 141 for SIGPIPE and 128 + 15 = 143 for SIGTERM.
#define GAUNT_EXIT_STATUS                                                            \
    "Exit status:\n"                                                                 \
    "  0      done; for verify: no defect found\n"                                   \
    "  1      failed or refused (the folder, files present, free space, a write\n"   \
    "         error), a defect found by verify, a bad line of a batch, or standard\n" \
    "         output that could not be written\n"                                    \
    "  2      the command line is wrong: an unknown command or option, a missing\n"  \
    "         or surplus argument, a number that is not plain decimal or is out of\n" \
    "         its range\n"                                                           \
    "  128+S  stopped by the signal S (SIGHUP 129, SIGINT 130, SIGPIPE 141, SIGTERM\n" \
    "         143); finished files stay, the files in progress are removed\n"

// A macro for the same reason. The example needs its '--' because -1 begins like an option. The
// words after it are m = -1, n = 2, mu = 0, nu = 1, p = 1, a set within the limits: |-1| <= 2, 0
// <= 1 and 1 <= 2 + 1. As 2 + 1 - 1 = 2 is even, parity does not make this coefficient 0. The
// exponent form 2e-3 stands for 0.002.
#define GAUNT_NUMBERS                                                                \
    "Numbers are plain decimal with an optional sign; the reals of translation\n"  \
    "(kd, theta, phi) may also carry a decimal point and an exponent (1.75, 2e-3).\n" \
    "Options may stand before or after the command; '--' ends the options, so that\n" \
    "a first index of -1 can be written 'coefficient -- -1 2 0 1 1'.\n"

// Run prints this text when --help comes without a command. The expansion can be checked by hand
// with m = mu = 0 and n = nu = 1: P_1 P_1 = x^2 = 1/3 P_0 + 2/3 P_2, so a(0,1,0,1,0) is 1/3 and
// a(0,1,0,1,2) is 2/3. The option list names the commands that take an option where not all do, so
// an option given to a further command has to be changed here and in that command's own text.
const char* const ProgramHelp =
    "Usage: gaunt-tables COMMAND [OPTIONS] [ARGUMENTS]\n"
    "\n"
    "Gaunt coefficients a(m,n,mu,nu,p), the coefficients of the expansion\n"
    "P_n^m P_nu^mu = sum over p of a(m,n,mu,nu,p) P_p^(m+mu), and the table files\n"
    "of a Wiscombe number N that scattering codes read: Vorlane_N_n.dat\n"
    "(coefficients) and Tessaly_N_n.dat (their positions), without a window; and\n"
    "the vector translation coefficients built on them.\n"
    "\n"
    "Commands:\n"
    "  coefficient m n mu nu p   one coefficient, correctly rounded\n"
    "  coefficients N n          write the coefficient file Vorlane_N_n.dat\n"
    "  positions N               write the position files Tessaly_N_1.dat .. Tessaly_N_N.dat\n"
    "  all N                     write both kinds of file for n = 1 .. N\n"
    "  verify N                  check every table file of N\n"
    "  translation m n mu nu kd theta phi  vector translation coefficients A, B\n"
    "'gaunt-tables COMMAND --help' describes a command and its options.\n"
    "\n"
    "Options:\n"
    "  -h, --help       show this help, or after a command the command's help\n"
    "  --version        show the version, and the commit it was built from\n"
    "  --dir D          the folder of the table files (default: the working folder)\n"
    "  --exact          tables: correctly rounded values; coefficient: the exact value too\n"
    "  --recursion      coefficient: the calculator window's recursion value\n"
    "  --format F       coefficient, translation: text, csv or json\n"
    "  --kind K         coefficient: a (default), b or b-hat\n"
    "  --wave W         translation: outgoing (default) or regular\n"
    "  --normalization Z  translation: plain (default) or xu\n"
    "  --batch          coefficient: index sets from standard input, one per line\n"
    "  --skip-existing  coefficients, positions, all: write only the missing files\n"
    "  --threads T      table commands: worker threads (default: one per core)\n"
    "\n" GAUNT_NUMBERS "\n" GAUNT_EXIT_STATUS;

// The sample is the 1/3 of P_1 P_1: one digit before the point and ten after it make the 11
// significant digits, while the full form needs 20 digits to read back as the same extended value.
// For n = nu = 1, p runs from 0 to 2, and p = 1 gives 0 because 1 + 1 - 1 is odd. The b-hat factor
// at p = 0 is sqrt[(1 - 0)(9 - 1)] = sqrt(8); multiplying by such a root is what makes b rational.
// The csv columns in brackets belong to --exact, so scripts must expect five fields and a value,
// or three more.
const char* const CoefficientHelp =
    "Usage: gaunt-tables coefficient [OPTIONS] m n mu nu p\n"
    "       gaunt-tables coefficient --batch [OPTIONS] < index-sets\n"
    "\n"
    "Prints a(m,n,mu,nu,p), the extended value nearest to the exact coefficient\n"
    "(ties to even; exact zeros are 0), in the calculator window's notation with\n"
    "11 significant digits and in full, with the fewest digits that read back as\n"
    "the same extended value:\n"
    "  a(0,1,0,1,0) = 3.3333333333E-001\n"
    "  extended value:     3.3333333333333333334e-01\n"
    "The indices need n >= 0, nu >= 0, |m| <= n, |mu| <= nu and 0 <= p <= n+nu,\n"
    "and n, nu <= 1000 (500 with --exact); a(m,n,mu,nu,p) is 0 where n+nu-p is odd.\n"
    "With --kind b it prints instead the second coefficient of the vector addition\n"
    "theorem, b(m,n,mu,nu,p) = (-1)^(m+mu) (2p+3)\n"
    "sqrt[(n+m)!(nu+mu)!(p+1-m-mu)!/((n-m)!(nu-mu)!(p+1+m+mu)!)]\n"
    "(n nu p; 0 0 0)(n nu p+1; m mu -m-mu), and with --kind b-hat its rational\n"
    "companion bhat = sqrt{[(p+1)^2-(n-nu)^2][(n+nu+1)^2-(p+1)^2]} b, both\n"
    "correctly rounded as well, under the same limits; text results then read\n"
    "'b(...) =' or 'bhat(...) ='.\n"
    "\n"
    "Options:\n"
    "  --kind K      a (default), b or b-hat; --recursion takes a only (the\n"
    "                window's recursion knows no other), --exact a or b-hat (b is\n"
    "                in general irrational)\n"
    "  --recursion   the value of the calculator window's recursion instead, as its\n"
    "                single mode computes it (inaccurate at high orders; no upper\n"
    "                bound on n and nu other than the recursion's own overflow)\n"
    "  --exact       also the exact value as a fraction, its decimal expansion to 30\n"
    "                digits and the deviation of the printed value from it:\n"
    "                relative, or absolute where the exact value is 0\n"
    "  --format F    text (default), csv (a header line, then one line per\n"
    "                coefficient: m,n,mu,nu,p,value[,exact,exact_decimal,deviation])\n"
    "                or json (one object per coefficient and line, with the same\n"
    "                fields; value and deviation as numbers)\n"
    "  --batch       read index sets 'm n mu nu p' from standard input, one per\n"
    "                line (blank lines and lines starting with # are skipped), and\n"
    "                write one result per line; text lines read 'a(m,n,mu,nu,p) =\n"
    "                value'. A bad line gets a message naming its line number on\n"
    "                standard error and the batch goes on; the exit status is then 1.\n"
    "  -h, --help    show this help\n"
    "\n" GAUNT_NUMBERS "\n" GAUNT_EXIT_STATUS;

// The two upper bounds belong to the two sources of values: 20 to the recursion, 214 to the
// correctly rounded records. They are plain text here, so a changed limit must be edited here and
// in the texts of 'all' and 'verify', which state the same pair. Counting whole blocks matters for
// the space check: with blocks of 4096 bytes, a file of 4097 bytes takes 8192 on disk. With --dir
// a/b, b is made if a exists, but a itself is not.
const char* const CoefficientsHelp =
    "Usage: gaunt-tables coefficients [OPTIONS] N n\n"
    "\n"
    "Writes the coefficient file Vorlane_N_n.dat. By default its values come from\n"
    "the calculator window's recursion, and the file is byte for byte the one its\n"
    "table mode writes (1 <= n <= N <= 20; beyond, its accuracy test fails). With\n"
    "--exact every record is the correctly rounded coefficient, in the same\n"
    "record order and size (1 <= n <= N <= 214).\n"
    "An existing file is never replaced. The file appears under its name only when\n"
    "complete: a run that fails or is stopped leaves nothing behind. Before\n"
    "writing, the space the file takes on disk (in whole blocks of the folder's\n"
    "file system) is compared with the free space of the folder.\n"
    "On a terminal, a progress line with the time left is shown on standard error.\n"
    "\n"
    "Options:\n"
    "  --exact          correctly rounded values\n"
    "  --dir D          write into the folder D (default: the working folder); a\n"
    "                   missing D is made when its parent folder exists\n"
    "  --skip-existing  do nothing when the file is present already\n"
    "  --threads T      threads for a correctly rounded file (default: one per core)\n"
    "  -h, --help       show this help\n"
    "\n" GAUNT_NUMBERS "\n" GAUNT_EXIT_STATUS;

// One N stands for N files: 'positions 3' means Tessaly_3_1.dat, Tessaly_3_2.dat and
// Tessaly_3_3.dat. If the second is present, a plain run writes none of them, while
// --skip-existing writes the first and the third. Resuming by name alone works only because a file
// under its final name is complete; a partial file left under that name would be skipped as
// finished. There is no --exact here, since positions do not depend on how the coefficients were
// computed.
const char* const PositionsHelp =
    "Usage: gaunt-tables positions [OPTIONS] N\n"
    "\n"
    "Writes the position files Tessaly_N_1.dat .. Tessaly_N_N.dat (1 <= N <= 214,\n"
    "the largest N whose slot numbers fit into 32 bits), byte for byte what the\n"
    "position-matrix window writes. Position files serve both kinds of coefficient\n"
    "file alike. Nothing is written when any of the files is present already\n"
    "(unless --skip-existing), or when they do not fit into the free space of the\n"
    "folder. Ctrl-C stops the run at once: the files in progress are removed,\n"
    "finished files stay, each complete, so that 'positions N --skip-existing'\n"
    "resumes.\n"
    "\n"
    "Options:\n"
    "  --dir D          write into the folder D (default: the working folder); a\n"
    "                   missing D is made when its parent folder exists\n"
    "  --skip-existing  leave files present alone and write only the missing ones\n"
    "  --threads T      files written at once (default: one per core)\n"
    "  -h, --help       show this help\n"
    "\n" GAUNT_NUMBERS "\n" GAUNT_EXIT_STATUS;

// One N stands for 2N files, so the recursion's largest run, N = 20, writes 40 and the largest
// exact one, N = 214, writes 428. The presence and space checks cover the whole set before the
// first write, so that a refused run leaves the folder as it was. The thread count may change the
// duration but not the bytes, a promise that any change to the order of work has to keep. As with
// 'positions', resuming relies on finished names meaning complete files.
const char* const AllHelp =
    "Usage: gaunt-tables all [OPTIONS] N\n"
    "\n"
    "Writes Vorlane_N_n.dat and Tessaly_N_n.dat for n = 1 .. N: by the calculator\n"
    "window's recursion (1 <= N <= 20), or with --exact correctly rounded\n"
    "(1 <= N <= 214). The files are written on every core at once, and are byte\n"
    "for byte those of a run on one core.\n"
    "Nothing is written when any of the files is present already (unless\n"
    "--skip-existing), or when they do not fit into the free space of the folder.\n"
    "Ctrl-C stops the run at its next group: the files in progress are removed,\n"
    "finished files stay, each complete, so that 'all N --skip-existing' resumes;\n"
    "a second Ctrl-C ends the program at once, without a partial file either.\n"
    "On a terminal, a progress line with the time left is shown on standard error.\n"
    "\n"
    "Options:\n"
    "  --exact          correctly rounded coefficient files\n"
    "  --dir D          write into the folder D (default: the working folder); a\n"
    "                   missing D is made when its parent folder exists\n"
    "  --skip-existing  leave files present alone and write only the missing ones\n"
    "  --threads T      worker threads (default: one per core)\n"
    "  -h, --help       show this help\n"
    "\n" GAUNT_NUMBERS "\n" GAUNT_EXIT_STATUS;

// The size comes before the content, so a file cut short is reported without being read. The
// threshold is relative: for an exact value of 0.5, 1e-5 allows a deviation of 5e-6. Where the
// exact value is 0 no relative deviation exists, which is why the largest magnitude is listed
// apart. The mode must match the way the files were made, because the default compares bits with
// the recursion and --exact with the rounded exact value. Scripts can pick out the lines starting
// with DEFECT, so that word is part of the interface.
const char* const VerifyHelp =
    "Usage: gaunt-tables verify [OPTIONS] N\n"
    "\n"
    "Checks Vorlane_N_n.dat and Tessaly_N_n.dat for n = 1 .. N. Every file must be a\n"
    "regular file of exactly the size its N and n demand (checked before reading)\n"
    "and every position record must be the one of the layout. Then, by default\n"
    "(files of the recursion, 1 <= N <= 20), every coefficient record must be bit\n"
    "for bit what the generator computes, and every coefficient is measured\n"
    "against its exact value: per file the worst relative deviation and the\n"
    "largest magnitude where the exact value is 0, with their indices, are\n"
    "printed; a deviation beyond the generator's own threshold 1e-5 is a defect.\n"
    "With --exact (correctly rounded files, 1 <= N <= 214) every record must equal\n"
    "the exact value rounded to nearest, from the independent exact reference.\n"
    "Defects are printed on standard error, one line each starting with DEFECT; a\n"
    "missing, unreadable or special file is a defect, and the check goes on.\n"
    "\n"
    "Options:\n"
    "  --exact       the files are correctly rounded\n"
    "  --dir D       the folder of the files (default: the working folder)\n"
    "  --threads T   tables checked at once (default: one per core)\n"
    "  -h, --help    show this help\n"
    "\n" GAUNT_NUMBERS "\n" GAUNT_EXIT_STATUS;

// kd = 0 is excluded because the spherical Hankel function is singular there, and n and nu start
// at 1 because there is no vector wave of order 0. The xu factor follows from E_mn: E_11 = i * 3 *
// 0!/2! = 1.5i and E_01 = 3i, so for m = n = 1, mu = 0, nu = 1 the xu values are twice the plain
// ones, while for the sample's indices (1,1,1,1) the factor is 1. A csv line has 13 fields; json
// has 11, as A and B each hold their two parts in one array.
const char* const TranslationHelp =
    "Usage: gaunt-tables translation [OPTIONS] m n mu nu kd theta phi\n"
    "\n"
    "Prints the vector translation coefficients A_mn^(mu nu) and B_mn^(mu nu), which\n"
    "re-expand the vector spherical waves M_(mu nu), N_(mu nu) about one origin in\n"
    "the regular waves M_mn, N_mn about another. (kd, theta, phi) are the spherical\n"
    "coordinates of k times the vector from the old origin to the new one: kd > 0,\n"
    "0 <= theta <= pi, phi in radians. The indices need 1 <= n, nu <= 214,\n"
    "|m| <= n and |mu| <= nu. Legendre functions carry no Condon-Shortley phase;\n"
    "time dependence exp(-i omega t). The coefficients are computed in extended\n"
    "precision (their values range far beyond double's at high orders), and each\n"
    "real and imaginary part is printed with the fewest digits that read back as\n"
    "the same extended value:\n"
    "  A(1,1,1,1) = 5.5279022012642142462e-01 + 1.5803428243397257239e-01 i\n"
    "  B(1,1,1,1) = 4.8466563139054141133e-01 + 4.0686290611243345781e-01 i\n"
    "\n"
    "Options:\n"
    "  --wave W      outgoing (default: the wave with the spherical Hankel function\n"
    "                h_n^(1), re-expanded inside the distance kd) or regular (the\n"
    "                wave with the spherical Bessel function j_n)\n"
    "  --normalization Z\n"
    "                plain (default: the coefficients of the plain waves) or xu\n"
    "                (the published E-scaled form, E_(mu nu)/E_mn times the plain\n"
    "                one, E_mn = i^n (2n+1) (n-m)!/(n+m)!)\n"
    "  --format F    text (default), csv (a header line, then one line with the\n"
    "                fields m, n, mu, nu, kd, theta, phi, wave, normalization,\n"
    "                A_real, A_imag, B_real, B_imag) or json (one object with the\n"
    "                same fields, A and B as arrays [real, imaginary])\n"
    "  -h, --help    show this help\n"
    "\n" GAUNT_NUMBERS "\n" GAUNT_EXIT_STATUS;

}  // namespace gaunt::cli
