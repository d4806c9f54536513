#pragma once

#include <QString>

#include <cstddef>

namespace Vostra::LibOrvidGui {

// With exactly three channels "Blue", "Green" and "Red" (any index past 1); otherwise
// "Channel_<index + 1>". Translated.
QString defaultChannelColorName(std::size_t channelIndex, std::size_t channelCount);

} // namespace Vostra::LibOrvidGui
