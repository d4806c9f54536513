#pragma once
// The texts of exported cells as the files hold them.

#include <string>

namespace Vostra::LibOrvidQt::IO::Impl {

// The UTF-8 form of a wide text in which every character that has no UTF-8 or XML form (a
// lone surrogate, a value past U+10FFFF, U+FFFE, U+FFFF) and every control character other
// than tab, LF and CR is U+FFFD: other programs read both outputs without stumbling.
std::string exportUtf8(const std::wstring& text);

// A real in C printf's "%f" form, whatever the locale: six decimals, "." as decimal point,
// "nan", "inf" and "-inf" for the values that are not finite.
std::string fixedSixDecimals(double value);

} // namespace Vostra::LibOrvidQt::IO::Impl
