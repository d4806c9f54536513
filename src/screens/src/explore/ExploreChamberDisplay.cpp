#include "screens/explore/ExploreChamberDisplay.h"

#include "screens/explore/ChamberDisplay.h"
#include "screens/explore/DotplotPolygonTripletHolder.h"
#include "screens/widgets/PopulationCombo.h"

#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Vostra::Gui {

ExploreChamberDisplay::ExploreChamberDisplay(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
    setObjectName(QStringLiteral("ExploreChamberDisplay"));
    auto* layout = createHBoxLayout(20, 30, this);

    auto* column = createVBoxLayout(0, 20, nullptr);
    auto* label = new QLabel(tr("Select the population to be revealed:"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel{font-size: 10pt; color: ") + LibOrvidGui::themeColor +
                         QStringLiteral("}"));
    column->addWidget(label);
    auto* chooserRow = createHBoxLayout(0, 0, nullptr);
    m_population_combo = new PopulationCombo(m_data_set, 0, this);
    chooserRow->addStretch(1);
    chooserRow->addWidget(m_population_combo, 1);
    chooserRow->addStretch(1);
    column->addLayout(chooserRow);
    m_triplet = new DotplotPolygonTripletHolder(this);
    m_triplet->buildPlots(m_data_set);
    column->addWidget(m_triplet);
    layout->addLayout(column);

    m_chamber_display = new ChamberDisplay(m_data_set, nullptr);
    layout->addWidget(m_chamber_display, 1);

    wireTriplet();
    wirePopulationCombo();
}

void ExploreChamberDisplay::wireTriplet()
{
    connect(m_triplet, &DotplotTripletHolder::zonesChanged, this,
            [this](LibOrvid::ZoneContainer_t zones, std::size_t x_channel, std::size_t y_channel) {
                m_chamber_display->onPopulationSelected(
                    LibOrvidQt::PopulationSelection(std::move(zones), x_channel, y_channel));
                clearPopulationChoice();
            });
    connect(m_triplet, &DotplotPolygonTripletHolder::updatePolygonVertices, this,
            [this](LibOrvidQt::PopulationSelection selection) {
                m_chamber_display->onPopulationSelected(std::move(selection));
                clearPopulationChoice();
            });
    connect(m_triplet, &DotplotPolygonTripletHolder::polygonRemoved, m_chamber_display,
            &ChamberDisplay::onClearPopulationSelection);
    connect(m_triplet, &DotplotPolygonTripletHolder::cancelOtherActions, m_chamber_display,
            &ChamberDisplay::cancelPolygonCreation);
    connect(m_chamber_display, &ChamberDisplay::clicked, m_triplet,
            &DotplotPolygonTripletHolder::cancelPolygonCreation);
    connect(m_chamber_display, &ChamberDisplay::changeColorMode, m_triplet, &DotplotTripletHolder::onColorModeChanged);
    connect(m_chamber_display, &ChamberDisplay::exclusionChanged, this, [this] {
        m_triplet->forceRedraw();
        emit exclusionChanged();
    });
}

void ExploreChamberDisplay::wirePopulationCombo()
{
    connect(m_population_combo, &PopulationCombo::populationSelectionChanged, this,
            [this](boost::optional<LibOrvidQt::Population::Index> population) {
                if (!population || population->position >= m_data_set->populationCount()) {
                    m_chamber_display->onClearPopulationSelection();
                    m_triplet->unselectZones();
                    return;
                }
                const auto& record = m_data_set->population(*population);
                m_triplet->display(record.zones);
                auto zones = record.zones;
                m_chamber_display->onPopulationSelected(
                    LibOrvidQt::PopulationSelection(std::move(zones), record.color));
            });
}

void ExploreChamberDisplay::clearPopulationChoice()
{
    const QSignalBlocker blocker(m_population_combo);
    m_population_combo->setPopulationSelection(boost::none);
}

void ExploreChamberDisplay::setExclusionEnabled(bool enabled)
{
    m_chamber_display->setExclusionEnabled(enabled);
}

void ExploreChamberDisplay::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_triplet->onChamberSelectionChanged(indexes);
    m_chamber_display->onChamberSelectionChanged(indexes);
}

void ExploreChamberDisplay::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_triplet->onAxisUpdated(std::move(parameters));
}

void ExploreChamberDisplay::onExclusionChanged()
{
    m_triplet->forceRedraw();
    m_chamber_display->onExclusionChanged();
}

void ExploreChamberDisplay::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_triplet->processNewChannelConfiguration(parameters);
    m_chamber_display->processNewChannelConfiguration(parameters);
}

} // namespace Vostra::Gui
