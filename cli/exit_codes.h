#pragma once
// Exit status of gaunt-tables, as its help states them.
namespace gaunt::cli {

constexpr int ExitOk = 0;       // done; verify: no defect found
constexpr int ExitFailure = 1;  // failed or refused; a defect; a bad line of a batch; output not written
constexpr int ExitUsage =
    2;  // the command line itself is wrong: an unknown word, a missing argument, a value out of range
// A run stopped by a signal exits with 128 + the signal's number.
constexpr int ExitSignalBase = 128;

}  // namespace gaunt::cli
