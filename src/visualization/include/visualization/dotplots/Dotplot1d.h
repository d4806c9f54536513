#pragma once
// The 1-D dot plot of the analysis page: one draggable threshold line per selected chamber,
// over that chamber's part of the droplet index, at the chamber's threshold in the temporary
// zoning with a dashed reference at the current zoning's. A finished drag writes the rounded
// threshold into the temporary zoning and records it in the audit trail.

#include "visualization/dotplots/BasicDotplot1d.h"

#include <vector>

namespace Vostra::ZoningEditor {
class PlotItemThreshold;
}

namespace Vostra::Gui::Visualization::Dotplots {

class Dotplot1d : public BasicDotplot1d
{
    Q_OBJECT

public:
    Dotplot1d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t channel, QWidget* parent);

    void extractDataForCurves(const std::vector<LibOrvid::Index>& chambers) override;
    QString plotKind() const override;

    // One per selected chamber, in selection order.
    const std::vector<ZoningEditor::PlotItemThreshold*>& thresholdItems() const { return m_threshold_items; }

public slots:
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    void onZoningSwitched();
    void forceRedraw();

private:
    void removeThresholdItems();
    void createThresholdItems(std::vector<int> chamberEnds);
    // Tries the read lock; a busy data set leaves the lines as they are.
    void refreshThresholds();
    // The lines at the chambers' thresholds of the temporary zoning, with the current zoning's
    // as reference; the caller holds the read lock.
    void placeThresholds(const std::vector<LibOrvid::Index>& chambers);
    void writeMovedThresholds(const QList<ZoningEditor::PlotItemAbstract*>& items);

    std::vector<ZoningEditor::PlotItemThreshold*> m_threshold_items;
};

} // namespace Vostra::Gui::Visualization::Dotplots
