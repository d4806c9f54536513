#pragma once
// What the settings panel and the 2-D dot plot exchange about the density heat map.

#include <QMetaType>

#include <cstddef>

namespace Vostra::Gui::Visualization::Dotplots {

struct HeatmapSettings {
    bool shown = false;
    // Colour scale, 1 to 10 on the panel: the map saturates sooner as it grows.
    std::size_t scale = 1;
};

inline bool operator==(const HeatmapSettings& a, const HeatmapSettings& b)
{
    return a.shown == b.shown && a.scale == b.scale;
}

} // namespace Vostra::Gui::Visualization::Dotplots

Q_DECLARE_METATYPE(Vostra::Gui::Visualization::Dotplots::HeatmapSettings)
