#pragma once
// The 2-D dot plot of the spillover compensation screen: every droplet of the selected
// chambers as the pipeline gives it (light grey) and, when the screen gave the plot a matrix,
// through that matrix (dark grey, drawn on top), so that an edited matrix previews its effect.

#include "visualization/dotplots/AbstractDotplot2d.h"
#include "visualization/dotplots/DotCurve.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/display/DotCloud.h"
#include "liborvidqt/display/DotSeries.h"
#include "liborvidqt/display/DropletValueTable.h"

#include <boost/optional.hpp>

#include <memory>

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
    std::size_t computedChamberCount() const { return m_computed_chambers; }

public slots:
    void setCompensation(LibOrvid::Compensation compensation);
    void displayHelpPopup();

private:
    // Curve i shows the cloud's points, through a layer kept from redraw to redraw.
    void showCloud(std::size_t i, const LibOrvidQt::DotCloud& cloud);

    boost::optional<LibOrvid::Compensation> m_compensation;
    // The points as the pipeline gives them, kept while the chambers' buffers and the channels
    // stay; the compensated points, kept while the matrix stays too.
    LibOrvidQt::DotCloud m_current;
    LibOrvidQt::DotCloud m_compensated;
    // Every channel of the droplets, which the compensated points are computed from.
    LibOrvidQt::DropletValueTable m_values;
    std::shared_ptr<DotCurve::KeptLayer> m_layers[2];
    struct Bounds {
        const LibOrvidQt::DotCloud* cloud = nullptr;
        std::uint64_t generation = 0;
        QRectF rect;
    };
    Bounds m_bounds[2];
    std::size_t m_computed_chambers = 0;
};

} // namespace Vostra::Gui::Visualization::Dotplots
