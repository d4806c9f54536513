#pragma once
// The quality-control screen: the chamber list on the left and the QC chamber view of the
// chamber chosen there (image, channels, contrast, droplet exclusion, legend and quality
// flags), with "Re-Analyze", which re-analyses the experiment with another configuration in
// a modal pop-up and hands the result to the central screen.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"

#include <QList>

class QPushButton;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

namespace ExperimentMvc {
class ChamberListWidget;
}

class QCChamberWidget;
class ReAnalysedExperimentInstaller;

class QCWidget : public LibOrvidGui::WidgetBackgroundFixer<WidgetWithChamberSelection> {
    Q_OBJECT

public:
    // Neither is owned; both must outlive the screen.
    QCWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, ReAnalysedExperimentInstaller* central_screen,
             QWidget* parent = nullptr);

    // Exclusion needs the right to analyse, "Re-Analyze" the right to create templates.
    void checkPermissions();
    // The channel buttons' tool tips follow the channel names.
    void updateChannels();
    void updateChannelNames();

    ExperimentMvc::ChamberListWidget* chamberList() const { return m_chamber_list; }
    QCChamberWidget* chamberView() const { return m_chamber_view; }
    QPushButton* reAnalyzeButton() const { return m_reanalyze_button; }

signals:
    void exclusionChanged();

public slots:
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void onExclusionChanged();

private slots:
    void onReAnalyze();

protected:
    // Keeps the first row alone, selects it in the list and shows its chamber.
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;
    void showEvent(QShowEvent* event) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    ReAnalysedExperimentInstaller* m_central_screen;
    ExperimentMvc::ChamberListWidget* m_chamber_list;
    QPushButton* m_reanalyze_button;
    QCChamberWidget* m_chamber_view;
};

} // namespace Vostra::Gui
