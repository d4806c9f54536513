#pragma once
// The 1-D dot plot of the compensation threshold pop-up: one free threshold line across the
// whole plot that writes nothing and reports each finished move.

#include "visualization/dotplots/BasicDotplot1d.h"

#include <cstddef>
#include <map>

namespace Vostra::ZoningEditor {
class PlotItemThreshold;
}

namespace Vostra::Gui::Visualization::Dotplots {

class ManualDotplot1d : public BasicDotplot1d
{
    Q_OBJECT

public:
    ManualDotplot1d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t channel, QWidget* parent);

    QString plotKind() const override;
    // The line at the map's value for the plot's channel, and the reference there too when
    // `asReference`. std::out_of_range ("invalid map<K, T> key") without the channel.
    void setThresholdFromMap(const std::map<std::size_t, std::size_t>& thresholds, bool asReference);
    ZoningEditor::PlotItemThreshold* thresholdItem() const { return m_threshold; }

signals:
    void thresholdMoved(double value);

private:
    ZoningEditor::PlotItemThreshold* m_threshold;
};

} // namespace Vostra::Gui::Visualization::Dotplots
