#include "screens/dotplots/HistogramPlotsWidget.h"

#include "screens/zoning/ZoningWidget.h"

#include "libutils/Contract.h"

#include <QGridLayout>

namespace Vostra::Gui {

HistogramPlotsWidget::HistogramPlotsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* exporter,
                                           QWidget* parent)
    : QWidget(parent), m_data_set(data_set)
{
    static_cast<void>(exporter);
    setObjectName(QStringLiteral("HistogramPlotsWidget"));
    m_zoning = new ZoningWidget(data_set, LibOrvidQt::TwoColors, this);
    // Histograms have a single colour mode: two colours.
    m_zoning->enableFullColorMode(false);
    m_zoning->enableDuplexColorMode(false);
    m_zoning->enablePopulationColorMode(false);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(30);
    grid->addWidget(m_zoning, 1, 1);
    for (const int cell : {0, 1}) {
        grid->setRowStretch(cell, 1);
        grid->setColumnStretch(cell, 1);
    }
}

void HistogramPlotsWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_zoning->onChamberSelectionChanged(indexes);
    m_chambers = std::move(indexes);
}

void HistogramPlotsWidget::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_axes = std::move(parameters);
}

void HistogramPlotsWidget::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_channels = std::move(parameters);
}

void HistogramPlotsWidget::handleNewPlotSet() {}

void HistogramPlotsWidget::handlePlotSetRemoved(int /*set_index*/, int /*current_index*/) {}

void HistogramPlotsWidget::handleSetToDisplay(int /*set_index*/, int /*previous_index*/) {}

void HistogramPlotsWidget::loadNewPlotSets(PlotSets_t sets)
{
    m_sets = std::move(sets);
    m_zoning->numberOfPlotPagesChanged(LibUtils::narrow<int>(m_sets.size()), 1);
}

} // namespace Vostra::Gui
