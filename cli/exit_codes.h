#pragma once
// Exit status of gaunt-tables.
namespace gaunt_cli {

constexpr int ExitOk = 0;       // done; for verify: no defect found
constexpr int ExitFailure = 1;  // refused, failed, stopped, or a defect found
constexpr int ExitUsage = 2;    // the command line itself is wrong

}  // namespace gaunt_cli
