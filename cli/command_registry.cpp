/*
 * Ties each command name to the options it accepts, the function that runs it and its help text,
 * in one constant table handed out as a span. Several entries share WriteCommand, which can tell
 * them apart by the parsed line it receives.
 */
#include "command_registry.h"

#include <array>

#include "commands.h"
#include "help_texts.h"

namespace gaunt::cli {

std::span<const CommandEntry> GauntTablesCommands() {
    // The options besides --help and --version, in the order of the
    // program's table of options (command_line.cpp).
    static const std::array<CommandEntry, 7> commands{{
        {"coefficient", "--format --exact --recursion --batch --kind --arithmetic --fraction", CoefficientCommand,
         CoefficientHelp},
        {"coefficients", "--dir --threads --exact --skip-existing --arithmetic", WriteCommand, CoefficientsHelp},
        {"positions", "--dir --threads --skip-existing", WriteCommand, PositionsHelp},
        {"all", "--dir --threads --exact --skip-existing --shard --arithmetic --quiet", WriteCommand, AllHelp},
        {"verify", "--dir --threads --exact --shard --arithmetic --quiet", VerifyCommand, VerifyHelp},
        {"translation", "--format --wave --normalization --check", TranslationCommand, TranslationHelp},
        {"translation-matrix", "--wave --normalization --output --method --accuracy --dtype --columns --error-bound",
         TranslationMatrixCommand, TranslationMatrixHelp},
    }};
    // The span only points at the array, which must therefore be static to stay valid after the
    // return.
    return commands;
}

}  // namespace gaunt::cli
