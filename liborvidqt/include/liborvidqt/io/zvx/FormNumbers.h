#pragma once
// Decimal numbers of the archive's form fields, read as the standard conversions read them
// (leading blanks skipped, the leading digits taken, the rest ignored) with the same texts on
// every platform: std::invalid_argument "invalid stoul argument" (stoull, stod) for a text
// without a number, std::out_of_range "stoul argument out of range" (stoull, stod) for a value
// beyond the type. A minus sign counts as out of range for the unsigned conversions.

#include <cstdint>
#include <string>

namespace Vostra::LibOrvidQt::IO {

// At most 2^32 - 1.
std::uint32_t formStoul(const std::wstring& text);
std::uint64_t formStoull(const std::wstring& text);
// Finite values only: "nan" and "inf" are no numbers a form can carry.
double formStod(const std::wstring& text);

} // namespace Vostra::LibOrvidQt::IO
