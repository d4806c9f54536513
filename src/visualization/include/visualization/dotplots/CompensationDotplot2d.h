#pragma once
// The 2-D dot plot of the spillover compensation screen: every droplet of the selected
// chambers as the pipeline gives it (light grey) and, when the screen gave the plot a matrix,
// through that matrix (dark grey, drawn on top), so that an edited matrix previews its effect.

#include "visualization/dotplots/AbstractDotplot2d.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/display/DotSeries.h"

#include <boost/optional.hpp>

namespace Vostra::Gui::Visualization::Dotplots {

class CompensationDotplot2d : public AbstractDotplot2d
{
    Q_OBJECT

public:
    // Current then compensated points (empty without a matrix).
    using PointsContainers = LibOrvidQt::CompensationPoints;

    CompensationDotplot2d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel, std::size_t yChannel,
                          QWidget* parent);

    const boost::optional<LibOrvid::Compensation>& compensation() const { return m_compensation; }

    void extractDataForCurves(const std::vector<LibOrvid::Index>& chambers) override;
    std::size_t curveCount() const override { return 2; }
    QColor curveColor(std::size_t i) const override;
    QString plotKind() const override;

    // Chamber computations since construction (kept points are not computed again).
    std::size_t computedChamberCount() const { return m_points.computedCount(); }

public slots:
    void setCompensation(LibOrvid::Compensation compensation);
    void displayHelpPopup();

private:
    struct Recipe {
        LibOrvidQt::ChannelPair channels;
        boost::optional<LibOrvid::Compensation> compensation;
        friend bool operator==(const Recipe& a, const Recipe& b)
        {
            return a.channels == b.channels && a.compensation == b.compensation;
        }
    };

    boost::optional<LibOrvid::Compensation> m_compensation;
    LibOrvidQt::ChamberResultCache<Recipe, PointsContainers> m_points;
};

} // namespace Vostra::Gui::Visualization::Dotplots
