#pragma once
// The "Population Editor" page of the analysis screen, in its first form: an empty page that
// keeps what the screen hands it and whether its editing is enabled, for the population table
// and zone selector that will fill it.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <QWidget>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui::Populations {

class PopulationEditor : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned.
    explicit PopulationEditor(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Whether the user may add, remove and edit populations; the host passes whether the user
    // may analyse the experiment.
    void setEditionEnabled(bool enabled);
    bool isEditionEnabled() const { return m_edition_enabled; }

    // What the last call of each slot received.
    const QList<LibOrvid::Index>& chamberSelection() const { return m_chambers; }
    const QList<LibOrvidQt::AxisParameter>& axisParameters() const { return m_axes; }
    const QList<LibOrvidQt::AxisParameter>& channelConfiguration() const { return m_channels; }

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    bool m_edition_enabled = true;
    QList<LibOrvid::Index> m_chambers;
    QList<LibOrvidQt::AxisParameter> m_axes;
    QList<LibOrvidQt::AxisParameter> m_channels;
};

} // namespace Vostra::Gui::Populations
