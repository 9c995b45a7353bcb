#pragma once
// The input checks of the calculator's two request kinds, without any
// window: the texts of the fields go in, either the accepted numbers or the
// refusal (message and the field that gets the focus) come out. A
// command-line front end uses the same checks to refuse the same input with
// the same words.
//
// Numbers are read with TryStrToInt (gaunt/platform/str_to_int.h), one field at a
// time in the order below; only the first failing test speaks.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// ---- single mode: one coefficient a(m, n, mu, nu, p) ----

// The index fields in the order in which a request reads them.
enum class IndexField { n, m, nu, mu, p };

struct IndexTexts {
    std::string_view n, m, nu, mu, p;
};

struct GauntIndices {
    std::int32_t m, n, mu, nu, p;
};

struct IndexRefusal {
    IndexField field;     // the field that gets the focus
    std::string message;  // shown in the message box
};

// The ten tests: n readable and >= 1; m readable and |m| <= n; nu readable
// and >= 1; mu readable and |mu| <= nu; p readable and 0 <= p <= n + nu.
// Bounds are compared as true integers (no 32-bit wrap of -n or n + nu).
// No upper bound for n or nu and no parity of n + nu - p is tested.
std::variant<GauntIndices, IndexRefusal> CheckSingleRequest(const IndexTexts& texts);

// ---- table mode: the coefficient file of one Wiscombe number N and split value n ----

struct TableOrder {
    std::int8_t N;  // 1 <= n <= N <= 20
    std::int8_t n;
};

// Refusals of a table request; both leave the focus in the N field.
inline constexpr std::string_view kTableEntryMessage = "Nl and n must be an integer values! 0<n<=N!";
// N above 20; the line breaks are LF CR LF CR and LF CR.
inline constexpr std::string_view kTableRangeMessage =
    " Nl should be in the range of 0<=Nl<=20\n\r\n\r"
    " Stability of backward recursion can not be guaranteed! \n\r";

// Reads N, then n (not read when N fails), and tests 1 <= n <= N, then N <= 20.
// The returned string is the refusal message.
std::variant<TableOrder, std::string> CheckTableRequest(std::string_view NText, std::string_view nText);

// The same tests on numbers that were already read.
std::variant<TableOrder, std::string> CheckTableOrder(std::int32_t N, std::int32_t n);

// The coefficient file name as the table request holds it: the file
// format's name (coefficient_file_name.h) cut to its first 22 characters,
// which no name with N <= 20 reaches. The same text is shown and passed to
// the generator, so the file lies in the working directory.
std::string RequestFileName(std::int32_t N, std::int32_t n);
