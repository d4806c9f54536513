#include "screens/populations/PopulationEditor.h"

namespace Vostra::Gui::Populations {

PopulationEditor::PopulationEditor(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
}

void PopulationEditor::setEditionEnabled(bool enabled)
{
    m_edition_enabled = enabled;
}

void PopulationEditor::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_chambers = std::move(indexes);
}

void PopulationEditor::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_axes = std::move(parameters);
}

void PopulationEditor::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_channels = std::move(parameters);
}

} // namespace Vostra::Gui::Populations
