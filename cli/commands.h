#pragma once
// The commands of gaunt-tables, each run on its read command line.
#include "command_line.h"
#include "gaunt_tables_cli.h"

namespace gaunt::cli {

int CoefficientCommand(const CommandLine& line, const CommandStreams& io);
// coefficients, positions and all.
int WriteCommand(const CommandLine& line, const CommandStreams& io);
int VerifyCommand(const CommandLine& line, const CommandStreams& io);
int TranslationCommand(const CommandLine& line, const CommandStreams& io);
int TranslationMatrixCommand(const CommandLine& line, const CommandStreams& io);

}  // namespace gaunt::cli
