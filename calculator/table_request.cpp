/*
 * Turns the texts of a request into checked numbers or into one refusal. Each text is parsed and
 * tested before the next is read, so a later test can lean on earlier values: m on n, mu on nu, p
 * on both n and nu. The table path only parses, then hands both numbers to the range tests that
 * callers with ready numbers use directly.
 */
#include "table_request.h"

#include <optional>

#include <gaunt/kernel/coefficient_file_name.h>
#include <gaunt/platform/str_to_int.h>

using gaunt::kernel::CoefficientFileName;
using gaunt::platform::TryStrToInt;

namespace {

IndexRefusal Refuse(IndexField field, const char* message) { return IndexRefusal{field, message}; }

}  // namespace

std::variant<GauntIndices, IndexRefusal> CheckSingleRequest(const IndexTexts& texts) {
    const std::optional<std::int32_t> n = TryStrToInt(texts.n);
    if (!n) return Refuse(IndexField::n, "n must be an integer value!");
    if (*n < 1) return Refuse(IndexField::n, "n must be greater than Zero!");

    const std::optional<std::int32_t> m = TryStrToInt(texts.m);
    if (!m) return Refuse(IndexField::m, "m must be an integer value!");
    // Two comparisons avoid taking |m|, which overflows for the lowest 32-bit value. With n = 2, m
    // passes from -2 to 2.
    if (std::int64_t{*m} < -std::int64_t{*n} || *m > *n)
        return Refuse(IndexField::m, "Modulus of m must be smaller than or equal to n!");

    const std::optional<std::int32_t> nu = TryStrToInt(texts.nu);
    if (!nu) return Refuse(IndexField::nu, "nu must be an integer value!");
    if (*nu < 1) return Refuse(IndexField::nu, "nu must be greater than Zero!");

    const std::optional<std::int32_t> mu = TryStrToInt(texts.mu);
    if (!mu) return Refuse(IndexField::mu, "mu must be an integer value!");
    if (std::int64_t{*mu} < -std::int64_t{*nu} || *mu > *nu)
        return Refuse(IndexField::mu, "Modulus of mu must be smaller than or equal to nu!");

    const std::optional<std::int32_t> p = TryStrToInt(texts.p);
    if (!p) return Refuse(IndexField::p, "p must be an integer value!");
    // Two accepted degrees of 2000000000 add up to 4000000000, beyond 32 bits, hence the 64-bit
    // sum.
    if (*p < 0 || std::int64_t{*p} > std::int64_t{*n} + std::int64_t{*nu})
        return Refuse(IndexField::p, "p must be greater than or equal to Zero and smaller than n+nu!");

    // Filled by position in the struct's order, not the reading order; as the members share one
    // type, a swap would still compile.
    return GauntIndices{*m, *n, *mu, *nu, *p};
}

std::variant<TableOrder, std::string> CheckTableOrder(std::int32_t N, std::int32_t n) {
    // This test goes first and so picks the message: N = 25, n = 30 gets the entry message, N =
    // 25, n = 3 the range message.
    if (n < 1 || n > N) return std::string(kTableEntryMessage);
    if (N < 0 || N > 20) return std::string(kTableRangeMessage);
    // Both numbers lie in 1..20 here, so the narrowing loses nothing.
    return TableOrder{static_cast<std::int8_t>(N), static_cast<std::int8_t>(n)};
}

std::variant<TableOrder, std::string> CheckTableRequest(std::string_view NText, std::string_view nText) {
    const std::optional<std::int32_t> N = TryStrToInt(NText);
    if (!N) return std::string(kTableEntryMessage);
    const std::optional<std::int32_t> n = TryStrToInt(nText);
    if (!n) return std::string(kTableEntryMessage);
    return CheckTableOrder(*N, *n);
}

std::string RequestFileName(std::int32_t N, std::int32_t n) {
    std::string name = CoefficientFileName(N, n);
    // Without the size test, resize would pad a shorter name with null characters.
    if (name.size() > 22) name.resize(22);
    return name;
}
