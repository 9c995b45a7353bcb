#pragma once
// The help texts of gaunt-tables: the program's overview and one per command.
namespace gaunt::cli {

extern const char* const ProgramHelp;
extern const char* const CoefficientHelp;
extern const char* const CoefficientsHelp;
extern const char* const PositionsHelp;
extern const char* const AllHelp;
extern const char* const VerifyHelp;
extern const char* const TranslationHelp;
extern const char* const TranslationMatrixHelp;

}  // namespace gaunt::cli
