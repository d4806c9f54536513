#pragma once

#include <QMetaType>

namespace Vostra::LibOrvidGui {

// How a channel's picture is shown.
enum class ImageContrastState : int {
    Original = 0, // unchanged
    Auto = 1,     // stretched between its 1 % and 99 % grey levels, recomputed whenever shown
    Custom = 2,   // with the channel's stored contrast and brightness
};

} // namespace Vostra::LibOrvidGui

Q_DECLARE_METATYPE(Vostra::LibOrvidGui::ImageContrastState)
