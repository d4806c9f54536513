#pragma once
// The page of the zoning panel shown under threshold zoning: one threshold field per channel
// over the experiment's temporary zoning, the Auto, Apply and Cancel buttons, and the colour
// area of the plot screens (colour-mode chooser, rosace legend, population list).
//
// Every typed value goes into the temporary zoning at once; Apply makes it the current zoning,
// Cancel puts the current one back, Auto installs computed thresholds as both. Each action
// writes its audit-trail entry; no exception leaves a slot: a failure is shown in a pop-up.

#include "liborvidgui/channels/ChannelDependentParameterWidget.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"
#include "liborvidqt/population/Population.h"

#include <QList>

#include <boost/optional.hpp>

#include <cstddef>
#include <map>

class QPushButton;
class QTableView;
class QVBoxLayout;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ColorModeWidget;
class SimpleRosaceWidget;
class ThresholdEditor;

class ThresholdsWidget : public LibOrvidGui::ChannelDependentParameterWidget {
    Q_OBJECT

public:
    // The data set is not owned; the colour mode only chooses the chooser's first button.
    ThresholdsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, LibOrvidQt::ColorMode initial_color_mode,
                     QWidget* parent = nullptr);

    // Whether the host lets the user edit: Auto and the fields follow it and permission 3;
    // Apply and Cancel are on exactly when both allow it and a change is pending.
    void setEditionEnabled(bool enabled);

signals:
    void colorModeChanged(LibOrvidQt::ColorMode new_mode);
    void populationSelectionChanged(boost::optional<LibOrvidQt::Population::Index> pop);
    // Around Apply and Auto, so that the host can freeze the window.
    void heavyProcessingStarted();
    void heavyProcessingFinished();

public slots:
    // Rosace pictures follow the plot under the mouse, except in eight-colour mode.
    void updateRosaceImageOneChannel(size_t channel);
    void updateRosaceImage(size_t first_channel, size_t second_channel);
    void resetRosaceImage();
    void enableFullColorMode(bool is_enabled);
    void enableSimplexColorMode(bool is_enabled);
    void enableDuplexColorMode(bool is_enabled);
    void enablePopulationColorMode(bool is_enabled);
    // Every field shows its committed value; Apply and Cancel follow what is pending.
    void resetValues();
    // Rosace or population list for the stored colour mode; emits nothing.
    void updateWidgetsVisbility();
    void setColorMode(LibOrvidQt::ColorMode new_mode);
    LibOrvidQt::ColorMode getCurrentColorMode();
    // Only while visible: the fields show the thresholds of these chambers.
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);

private slots:
    void onAutoClicked();
    void onApplyClicked();
    void onCancelClicked();
    void onZoningModified();
    void onThresholdEditorValueUpdated(std::size_t channel_id, std::size_t value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool channelConfigurationChanged() override;
    void clearChannelRows() override;
    void buildChannelRows() override;
    void fillValues() override;

private:
    QPushButton* addButton(const QString& text, bool highlighted);
    // The fields show the temporary thresholds of the rows' first chamber (chamber 0 when the
    // zoning is common), or stay empty where no single value applies.
    void refreshEditors(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& rows);
    // The chamber a typed value goes to: the stored selection's first, else chamber 0.
    LibOrvid::Index editedChamber() const;
    void onColorModeChosen(LibOrvidQt::ColorMode mode);
    void applyVisibilityRule();
    bool rosaceApplies() const;

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    LibOrvidQt::ColorMode m_color_mode;
    QList<LibOrvidQt::ExperimentMvc::SortedIndex> m_selection;
    std::map<std::size_t, ThresholdEditor*> m_editors;
    ColorModeWidget* m_color_mode_widget;
    SimpleRosaceWidget* m_rosace;
    QTableView* m_population_list;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_auto = nullptr;
    QVBoxLayout* m_editor_column = nullptr;
    bool m_edition_enabled = true;
};

} // namespace Vostra::Gui
