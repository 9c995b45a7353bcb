#include "commands.h"

namespace gaunt_cli {

#define GAUNT_EXIT_CODES                                                  \
    "Exit status:\n"                                                      \
    "  0  done (verify: no defect found)\n"                               \
    "  1  refused, failed or stopped; for verify: a defect or a missing file\n" \
    "  2  wrong command line (the message names the argument)\n"

const char* const ProgramHelp =
    "Usage: gaunt-tables COMMAND [ARGUMENTS] [--dir D]\n"
    "\n"
    "Gaunt coefficients a(m,n,mu,nu,p) and their table files, without a window.\n"
    "\n"
    "Commands:\n"
    "  coefficient m n mu nu p [--exact]  one coefficient, as the calculator shows it\n"
    "  coefficients N n [--dir D]         write Vorlane_N_n.dat\n"
    "  positions N [--dir D]              write Tessaly_N_1.dat .. Tessaly_N_N.dat\n"
    "  all N [--dir D]                    write both kinds of file for n = 1..N\n"
    "  verify N [--dir D]                 check every table file for N in D\n"
    "\n"
    "Numbers are read like the windows read them: leading blanks, a sign, and\n"
    "hexadecimal with $ or 0x are allowed. D defaults to the working directory.\n"
    "'gaunt-tables COMMAND --help' describes one command.\n"
    "\n" GAUNT_EXIT_CODES;

const char* const CoefficientHelp =
    "Usage: gaunt-tables coefficient m n mu nu p [--exact]\n"
    "\n"
    "Computes a(m,n,mu,nu,p) by the calculator's recursion and prints it in the\n"
    "calculator's exponent notation (11 significant digits) and with as many\n"
    "digits as it takes to read back the same extended value.\n"
    "The indices must satisfy n >= 1, |m| <= n, nu >= 1, |mu| <= nu and\n"
    "0 <= p <= n+nu, as in the calculator window.\n"
    "\n"
    "  --exact  also print the exact value (fraction and decimal) and the\n"
    "           relative deviation of the computed value from it\n"
    "\n" GAUNT_EXIT_CODES;

const char* const CoefficientsHelp =
    "Usage: gaunt-tables coefficients N n [--dir D]\n"
    "\n"
    "Writes the coefficient file Vorlane_N_n.dat into D, byte for byte the file\n"
    "that the calculator's table mode writes. 1 <= n <= N <= 20. An existing file\n"
    "is never replaced. A run that fails or is interrupted (Ctrl-C) leaves no file.\n"
    "\n" GAUNT_EXIT_CODES;

const char* const PositionsHelp =
    "Usage: gaunt-tables positions N [--dir D]\n"
    "\n"
    "Writes the position files Tessaly_N_1.dat .. Tessaly_N_N.dat into D, byte\n"
    "for byte what the position-matrix tool writes. 1 <= N <= 20. The run stops\n"
    "at the first file that exists already; the files before it stay.\n"
    "\n" GAUNT_EXIT_CODES;

const char* const AllHelp =
    "Usage: gaunt-tables all N [--dir D]\n"
    "\n"
    "Writes Vorlane_N_n.dat and Tessaly_N_n.dat for n = 1..N into D (1 <= N <= 20).\n"
    "Nothing is written when any of these files exists already. On a terminal a\n"
    "progress line is shown on the error stream. An interrupt (Ctrl-C) stops the\n"
    "run at the next group; the file in progress is removed, finished files stay.\n"
    "\n" GAUNT_EXIT_CODES;

const char* const VerifyHelp =
    "Usage: gaunt-tables verify N [--dir D]\n"
    "\n"
    "Checks Vorlane_N_n.dat and Tessaly_N_n.dat for n = 1..N in D (1 <= N <= 20),\n"
    "reading each coefficient through its position file:\n"
    "  integrity  every file has its exact size, every position record names the\n"
    "             right record, every record is bit for bit what the generator\n"
    "             computes for it;\n"
    "  accuracy   every coefficient against its exact value; per file the worst\n"
    "             relative deviation of a non-zero coefficient and the largest\n"
    "             magnitude where the exact value is zero, with their indices.\n"
    "             A deviation above 1e-5 (the generator's own threshold) is a defect.\n"
    "Missing files are reported and count as defects.\n"
    "\n" GAUNT_EXIT_CODES;

}  // namespace gaunt_cli
