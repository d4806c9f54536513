#pragma once

#include <stdexcept>

namespace Vostra::LibPdfGenerator {

// A value cast into an enumeration of the generator that names none of its members.
[[noreturn]] inline void throwUnknownEnumValue()
{
    throw std::runtime_error(
        "Missing enum are catched by gcc warnings, this is just to silence a function with no return");
}

} // namespace Vostra::LibPdfGenerator
