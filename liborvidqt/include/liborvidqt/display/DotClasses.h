#pragma once
// The dot class of a droplet in the dot plots and chamber views, and the colour of a class.
// Class 0 is a droplet of the selected population, 1 the default (negative or unclassified),
// 2 and up the positive classes; in experiments over channels 0, 2 and 4 the class is one
// more than the zone code over those channels, which indexes the full-colour palette.

#include "liborvidqt/zoning/Zoning.h"

#include <QColor>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class DropletData;
}

enum ColorMode : int {
    EightColors = 0,
    FourColors = 1,
    TwoColors = 2,
    PopulationSelectionColors = 4,
};

// The eight colours of the full-colour experiments, class 1 first.
const std::vector<QColor>& fullColorDotPalette();

// The classes of a 1-D dot plot (one channel against the droplet index).
class DotClassifier1d {
public:
    DotClassifier1d(const Data::DropletData* dataSet, int colorMode, std::vector<std::size_t> zoneIds,
                    std::size_t channel, std::vector<std::size_t> selectedZoneIds);

    // Under polygon zoning: 0 for a droplet of the selected population, else 1.
    std::size_t populationClass() const;
    // Under threshold zoning.
    std::size_t classOf() const;

private:
    const Data::DropletData* m_data_set;
    int m_color_mode;
    std::vector<std::size_t> m_zone_ids;
    std::size_t m_channel;
    std::vector<std::size_t> m_selected_zone_ids;
};

// The classes of a 2-D dot plot or a chamber view (an x and a y channel).
class DotClassifier2d {
public:
    DotClassifier2d(const Data::DropletData* dataSet, int colorMode, std::vector<std::size_t> zoneIds,
                    std::size_t xChannel, std::size_t yChannel, std::vector<std::size_t> selectedZoneIds);

    std::size_t populationClass() const;
    std::size_t classOf() const;

private:
    const Data::DropletData* m_data_set;
    int m_color_mode;
    std::vector<std::size_t> m_zone_ids;
    std::size_t m_x_channel;
    std::size_t m_y_channel;
    std::vector<std::size_t> m_selected_zone_ids;
};

// The class by the kind of zoning: the population class under polygon zoning.
std::size_t dotClass(const DotClassifier1d& classifier, const Zoning::Zoning& zoning);
std::size_t dotClass(const DotClassifier2d& classifier, const Zoning::Zoning& zoning);

QColor dotColor1d(const Data::DropletData& dataSet, std::size_t dotClass, std::size_t channel,
                  const QColor& highlight);
QColor dotColor2d(const Data::DropletData& dataSet, std::size_t dotClass, std::size_t xChannel,
                  std::size_t yChannel, const QColor& highlight);

} // namespace Vostra::LibOrvidQt
