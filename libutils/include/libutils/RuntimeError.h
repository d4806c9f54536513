#pragma once

#include <stdexcept>
#include <string>

namespace Vostra::LibUtils {

// The program's exception: what() gives the UTF-8 text, wideMessage() the wide one.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(std::wstring message);
    const std::wstring& wideMessage() const noexcept { return m_message; }

private:
    std::wstring m_message;
};

} // namespace Vostra::LibUtils
