#pragma once
// The second base of the plots with a settings pop-up: the default settings record (channel
// titles, the vertical channel and the view's vertical bounds) and the pop-up that holds the
// settings panel.

#include "visualization/dotplots/PlotSettingsWidget.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QSize>

#include <cstddef>
#include <utility>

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
    // shade; the caller connects the panel and runs the pop-up. `plot` (never null) is the
    // pop-up's parent.
    static std::pair<PlotSettingsWidget*, LibOrvidGui::PopUpWidget*> openSettingsPopup(
        const PlotSettingsParameters& parameters, QWidget* plot, const QSize& size = QSize(600, 420));

protected:
    LibOrvidQt::Data::ExperimentDataSet* settingsDataSet() const { return m_data_set; }

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
};

} // namespace Vostra::Gui::Visualization::Dotplots
