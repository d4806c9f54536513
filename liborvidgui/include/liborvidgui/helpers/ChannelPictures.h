#pragma once
// Default channel names and the quality-flag pictures.

#include <QPixmap>
#include <QString>

#include <cstddef>

namespace Vostra::LibOrvidGui {

// With exactly three channels "Blue", "Green" and "Red" (any index past 1); otherwise
// "Channel_<index + 1>". Translated.
QString defaultChannelColorName(std::size_t channelIndex, std::size_t channelCount);

// The flag picture of "Red", "Yellow", "Green" or "Gray" (case matters); a null pixmap for any
// other text.
QPixmap qualityFlagPixmap(const QString& flag);

} // namespace Vostra::LibOrvidGui
