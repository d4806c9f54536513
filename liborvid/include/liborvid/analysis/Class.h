#pragma once

#include <cstdint>

namespace Vostra::LibOrvid {

// The class of a droplet in one channel.
enum class Class : std::int32_t { Negative = 0, Undefined = 1, Positive = 2 };

} // namespace Vostra::LibOrvid
