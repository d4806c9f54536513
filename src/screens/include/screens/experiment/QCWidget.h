#pragma once
// The quality-control screen: the quality of each chamber and the droplet exclusion. Its controls come with its own
// work; until then it is an empty white page whose slots change nothing.

#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QString>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ReAnalysedExperimentInstaller;

class QCWidget : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    explicit QCWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, ReAnalysedExperimentInstaller* central_screen,
                      QWidget* parent = nullptr);

    // Enables the screen's controls by the permissions of the logged-in user.
    void checkPermissions();
    void updateChannels();
    void updateChannelNames();

signals:
    void exclusionChanged();

public slots:
    void onChamberSelectionChanged(QList<LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void onExclusionChanged();

private slots:
    void onReAnalyze();

protected:
    void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) override;

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
};

} // namespace Vostra::Gui
