#pragma once

#include <string>
#include <utility>

namespace Vostra::LibUtils {

// A typed error: a code of the caller's enumeration, a wide message and a context.
// The code value 0 of the enumeration is the generic code, used for errors that are
// described by their message alone.
template <class Code, class Context> struct GenericError {
    Code code{};
    std::wstring message;
    Context context{};

    GenericError() = default;
    explicit GenericError(std::wstring text) noexcept : code(), message(std::move(text)), context() {}
    GenericError(Code errorCode, std::wstring text) noexcept : code(errorCode), message(std::move(text)), context() {}
    GenericError(Code errorCode, std::wstring text, Context errorContext) noexcept
        : code(errorCode), message(std::move(text)), context(std::move(errorContext))
    {
    }

    GenericError(const GenericError&) = default;
    GenericError& operator=(const GenericError&) = default;
    // A moved-from error keeps no message.
    GenericError(GenericError&& other) noexcept
        : code(other.code), message(std::move(other.message)), context(std::move(other.context))
    {
        other.message.clear();
    }
    GenericError& operator=(GenericError&& other) noexcept
    {
        if (this != &other) {
            code = other.code;
            message = std::move(other.message);
            context = std::move(other.context);
            other.message.clear();
        }
        return *this;
    }
    ~GenericError() = default;
};

} // namespace Vostra::LibUtils
