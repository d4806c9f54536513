#pragma once

#include <string>
#include <utility>

namespace Vostra::LibUtils {

// A typed error: a code of the caller's enumeration, a wide message and a context.
template <class Code, class Context>
struct GenericError {
    Code code{};
    std::wstring message;
    Context context{};

    GenericError() = default;
    GenericError(Code errorCode, std::wstring text) noexcept
        : code(errorCode), message(std::move(text)), context()
    {
    }
    GenericError(Code errorCode, std::wstring text, Context errorContext) noexcept
        : code(errorCode), message(std::move(text)), context(std::move(errorContext))
    {
    }
};

} // namespace Vostra::LibUtils
