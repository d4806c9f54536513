#pragma once
// The second base of the plots with a settings pop-up: the default settings record (channel
// titles, the vertical channel and the view's vertical bounds) and the pop-up that holds the
// settings panel.

#include "visualization/dotplots/PlotSettingsWidget.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QSize>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

class QwtPlot;

namespace Vostra::ZoningEditor {
class PlotNavigator;
}

namespace Vostra::LibOrvidGui {
class PopUpWidget;
}

namespace Vostra::Gui::Visualization::Dotplots {

class PlotWithSettingsPopup
{
public:
    explicit PlotWithSettingsPopup(LibOrvidQt::Data::ExperimentDataSet* dataSet) : m_data_set(dataSet) {}
    virtual ~PlotWithSettingsPopup() = default;

    // The channel id of the plot's vertical axis.
    virtual std::size_t yChannel() const = 0;

    // Empty (no title, bounds 0) when the data set has no axis parameter.
    PlotSettingsParameters defaultSettings(const ZoningEditor::PlotNavigator& navigator) const;
    // The panel on `parameters` inside a movable pop-up of `size` over the main window, without
    // shade, that its close bar, Escape and a click outside it close; the caller connects the
    // panel and runs the pop-up. `plot` (never null) is the
    // pop-up's parent.
    static std::pair<PlotSettingsWidget*, LibOrvidGui::PopUpWidget*> openSettingsPopup(
        const PlotSettingsParameters& parameters, QWidget* plot, const QSize& size = QSize(600, 420));
    // Keeps the vertical bounds of `parameters` on those typed in `panel` and calls `apply`
    // after each, for as long as `plot` lives.
    static void followYBounds(PlotSettingsWidget* panel, const std::shared_ptr<PlotSettingsParameters>& parameters,
                              QWidget* plot, std::function<void()> apply);
    // Puts the vertical bounds of `parameters` in order (swapped when the lower one is above)
    // and shows them on the vertical axis of `plot`.
    static void applyOrderedYBounds(PlotSettingsParameters& parameters, QwtPlot& plot);

protected:
    LibOrvidQt::Data::ExperimentDataSet* settingsDataSet() const { return m_data_set; }

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
};

} // namespace Vostra::Gui::Visualization::Dotplots
