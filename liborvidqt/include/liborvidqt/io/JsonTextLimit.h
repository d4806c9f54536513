#pragma once

#include <cstddef>

namespace Vostra::LibOrvidQt::IO {

// The longest text the JSON file readers take (16 MiB). Callers check a file's size against it
// before reading the file; the readers refuse a longer text before parsing it.
constexpr std::size_t maximumJsonTextSize = std::size_t{16} * 1024 * 1024;

} // namespace Vostra::LibOrvidQt::IO
