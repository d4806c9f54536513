#include "screens/zoning/ZoningWidget.h"

#include "ZoningPanelSupport.h"

#include "screens/widgets/PlotNavigationWidget.h"
#include "screens/zoning/PolygonsWidget.h"
#include "screens/zoning/ThresholdsWidget.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/Contract.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

using LibOrvidQt::Data::ExperimentDataSet;
namespace Zoning = LibOrvidQt::Zoning;

const QString zoningComboStyleSheet = QStringLiteral(
    "QComboBox{border: 1px solid #395A83; background: white; height: 1.6em;}"
    "QComboBox:hover{background: #e6e6e6; border: 1px solid #395A83;}"
    "QComboBox::drop-down:button, QComboBox::drop-down{border: none; background: white;}"
    "QComboBox::drop-down:hover{border: none; background: #e6e6e6;}"
    "QComboBox QAbstractItemView{border: 1px solid #395A83; background: white; color: black;"
    " selection-background-color: #f2f2f2; selection-color: #123255; outline: 1px solid #395A83;}"
    "QComboBox::down-arrow{image: url(:/images/arrow_down.png); border: none; background: white; width: 8px;}"
    "QComboBox::down-arrow:hover{image: url(:/images/arrow_down.png); background: #e6e6e6; width: 10px;}");

const QString labelStyleSheet =
    QStringLiteral("QLabel{color: #395A83; font-size: 10pt; qproperty-alignment: AlignCenter;}");

QGroupBox* centredZoningGroupBox(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

} // namespace

ZoningWidget::ZoningWidget(ExperimentDataSet* data_set, LibOrvidQt::ColorMode initial_color_mode, QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_navigation(new PlotNavigationWidget(data_set, 0, this)),
      m_strategy(new QComboBox(this)), m_scope(new QComboBox(this)),
      m_thresholds(new ThresholdsWidget(data_set, initial_color_mode, this)),
      m_polygons(new PolygonsWidget(data_set, this)), m_stack(new QStackedLayout)
{
    m_strategy->setObjectName(QStringLiteral("zoningwidget_zoning_cb"));
    m_strategy->addItems({tr("PosNeg Thresholds"), tr("Polygons")});
    m_scope->setObjectName(QStringLiteral("zoningwidget_thresholding_cb"));
    m_scope->addItems({tr("Common"), tr("Individual")});
    m_stack->addWidget(m_thresholds);
    m_stack->addWidget(m_polygons);
    m_stack->setCurrentIndex(0);
    layOut();
    setStyleSheet(zoningComboStyleSheet + StyleSheetRegistry::instance().highResolutionStyleSheet() + labelStyleSheet);

    connect(m_navigation, &PlotNavigationWidget::setToDisplayChanged, this, &ZoningWidget::setToDisplayChanged);
    connect(m_navigation, &PlotNavigationWidget::addSet, this, &ZoningWidget::addSet);
    connect(m_navigation, &PlotNavigationWidget::removeCurrentSet, this, &ZoningWidget::removeCurrentSet);
    connect(m_strategy, qOverload<int>(&QComboBox::currentIndexChanged), this, &ZoningWidget::onZoningStrategyChanged);
    connect(m_scope, qOverload<int>(&QComboBox::currentIndexChanged), this, &ZoningWidget::onZoningScopeChanged);
    connect(m_data_set, &ExperimentDataSet::zoningModified, this, &ZoningWidget::updateZoningControls);
    connect(m_data_set, &ExperimentDataSet::zoningModified, this, &ZoningWidget::showZoningPanel);
    connect(m_polygons, &PolygonsWidget::removeCurrent, this, &ZoningWidget::removeCurrentPolygons);
    connect(m_thresholds, &ThresholdsWidget::colorModeChanged, this, &ZoningWidget::colorModeChanged);
    connect(m_thresholds, &ThresholdsWidget::populationSelectionChanged, this,
            &ZoningWidget::populationSelectionChanged);
    connect(m_thresholds, &ThresholdsWidget::heavyProcessingStarted, this, &ZoningWidget::heavyProcessingStarted);
    connect(m_thresholds, &ThresholdsWidget::heavyProcessingFinished, this, &ZoningWidget::heavyProcessingFinished);
}

void ZoningWidget::layOut()
{
    auto* navigationBox = centredZoningGroupBox(tr("Plots Navigation"), this);
    auto* navigationRow = new QHBoxLayout(navigationBox);
    navigationRow->addStretch();
    navigationRow->addWidget(m_navigation);
    navigationRow->addStretch();

    auto* strategyBox = centredZoningGroupBox(tr("Zoning strategy"), this);
    auto* strategyColumn = new QVBoxLayout(strategyBox);
    strategyColumn->setContentsMargins(10, 10, 10, 10);
    strategyColumn->addStretch();
    strategyColumn->addWidget(new QLabel(tr("Type:"), strategyBox));
    strategyColumn->addWidget(m_strategy);
    strategyColumn->addStretch();
    strategyColumn->addWidget(new QLabel(tr("Definition Scope:"), strategyBox));
    strategyColumn->addWidget(m_scope);
    strategyColumn->addStretch();

    auto* left = new QWidget(this);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(10);
    leftColumn->addWidget(navigationBox, 3);
    leftColumn->addWidget(strategyBox, 3);

    auto* main = new QHBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(10);
    main->addWidget(left, 1);
    main->addLayout(m_stack, 2);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addStretch();
    outer->addLayout(main);
    outer->addStretch();
}

void ZoningWidget::setEditionEnabled(bool enabled)
{
    const bool editable = Editing::mayEdit(*m_data_set, enabled);
    m_strategy->setEnabled(editable);
    m_scope->setEnabled(editable);
    m_thresholds->setEditionEnabled(enabled);
    m_polygons->setEditionEnabled(enabled);
}

bool ZoningWidget::isPopulationAutocreationActivated()
{
    return m_polygons->isPopulationAutocreationActivated();
}

int ZoningWidget::currentPlotPage() const
{
    return m_navigation->currentPage();
}

// --- strategy and scope ---

void ZoningWidget::restoreIndex(QComboBox* box, int chosen)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(chosen == 0 ? 1 : 0);
}

void ZoningWidget::onZoningStrategyChanged(int index)
{
    if (!Editing::mayAnalyse(*m_data_set) || !Editing::checkExperimentLoaded(*m_data_set, this)) {
        restoreIndex(m_strategy, index);
        return;
    }
    const int answer = LibOrvidGui::askQuestion(this, tr("Are you sure?"), false, QStringLiteral("Yes"),
                                                QStringLiteral("No"), QString(),
                                                QPixmap(QStringLiteral(":/images/Global_Help_1.png")));
    if (answer != QMessageBox::Yes) {
        restoreIndex(m_strategy, index);
        return;
    }
    emit heavyProcessingStarted();
    QApplication::processEvents();
    auto before = m_data_set->experiment().zoningAndPopulations();
    const auto failure = Editing::failureOf([this] { switchStrategy(); }, tr("Unable to switch the zoning: "));
    if (failure) {
        // A refused audit-trail entry, or a switch failing half way: the zoning and the
        // populations of before the choice come back.
        Editing::failureOf([this, &before] { m_data_set->loadAnalysis(std::move(before)); });
    } else {
        emit zoningSwitched();
    }
    emit heavyProcessingFinished();
    Editing::showFailure(this, failure);
}

void ZoningWidget::switchStrategy()
{
    while (m_data_set->populationCount() != 0) {
        m_data_set->removePopulation(LibOrvidQt::Population::Index(0));
    }
    if (Zoning::isPosNegThreshold(m_data_set->experiment().zoning())) {
        switchToPolygons();
    } else {
        switchToThresholds();
    }
}

void ZoningWidget::switchToPolygons()
{
    // The scope is the one the scope box shows: the temporary zoning's.
    const auto& current = m_data_set->experiment().zoning();
    const bool common = Zoning::areValuesLockedTogether(m_data_set->experiment().temporaryZoning());
    m_data_set->resetZoning(Zoning::Polygons(Zoning::channels(current), Zoning::chamberCount(current), common));
    m_data_set->addAuditTrailEntry(L"Experiment zoning has switched to Polygons.");
}

void ZoningWidget::switchToThresholds()
{
    const auto channelIds = m_data_set->channelIds();
    const auto& channelRecords = m_data_set->experiment().channels();
    VEXOR_EXPECTS(channelIds.size() == channelRecords.size());
    m_data_set->setThresholdsAndReconnect(m_data_set->compensation().compensation, channelIds);
    // One population per channel, positive wherever its channel is.
    std::vector<LibOrvidQt::Population::Population> channelPopulations;
    std::size_t position = 0;
    for (const auto& [channel, record] : channelRecords) {
        channelPopulations.emplace_back(LibOrvidQt::combinationsWithPositiveChannel(channelRecords.size(), position++),
                                        QString::fromStdWString(record.name) + QStringLiteral(" Channel"),
                                        QColor(QString::fromStdWString(record.color)));
    }
    m_data_set->addPopulations(std::move(channelPopulations));
    m_data_set->addAuditTrailEntry(
        L"Experiment zoning has switched to Threholds. Default thresholds computed and applied.");
}

void ZoningWidget::onZoningScopeChanged(int index)
{
    const std::wstring scope = index != 0 ? L"Individual per chamber" : L"Common for all chambers";
    if (!Editing::mayAnalyse(*m_data_set) || !Editing::checkExperimentLoaded(*m_data_set, this) ||
        !Editing::addAuditTrailEntry(*m_data_set, L"Zoning scope changed to: " + scope, this)) {
        restoreIndex(m_scope, index);
        return;
    }
    m_data_set->setTemporaryValuesLockedTogether(index == 0);
}

void ZoningWidget::updateZoningControls()
{
    const auto& temporary = m_data_set->experiment().temporaryZoning();
    {
        const QSignalBlocker quiet(m_strategy);
        m_strategy->setCurrentIndex(Zoning::isPosNegThreshold(temporary) ? 0 : 1);
        if (Zoning::isPolygons(temporary)) {
            m_thresholds->setColorMode(LibOrvidQt::PopulationSelectionColors);
        }
    }
    const QSignalBlocker quiet(m_scope);
    m_scope->setCurrentIndex(Zoning::areValuesLockedTogether(temporary) ? 0 : 1);
}

void ZoningWidget::showZoningPanel()
{
    m_stack->setCurrentIndex(Zoning::isPolygons(m_data_set->experiment().temporaryZoning()) ? 1 : 0);
}

// --- forwarded to the children ---

void ZoningWidget::updateRosaceImageOneChannel(size_t channel)
{
    m_thresholds->updateRosaceImageOneChannel(channel);
}

void ZoningWidget::updateRosaceImage(size_t first_channel, size_t second_channel)
{
    m_thresholds->updateRosaceImage(first_channel, second_channel);
}

void ZoningWidget::resetRosaceImage()
{
    m_thresholds->resetRosaceImage();
}

void ZoningWidget::enableFullColorMode(bool is_enabled)
{
    m_thresholds->enableFullColorMode(is_enabled);
}

void ZoningWidget::enableSimplexColorMode(bool is_enabled)
{
    m_thresholds->enableSimplexColorMode(is_enabled);
}

void ZoningWidget::enableDuplexColorMode(bool is_enabled)
{
    m_thresholds->enableDuplexColorMode(is_enabled);
}

void ZoningWidget::enablePopulationColorMode(bool is_enabled)
{
    m_thresholds->enablePopulationColorMode(is_enabled);
}

void ZoningWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_thresholds->onChamberSelectionChanged(std::move(indexes));
}

void ZoningWidget::updateWidgetsVisbility()
{
    m_thresholds->updateWidgetsVisbility();
}

void ZoningWidget::setColorMode(LibOrvidQt::ColorMode new_mode)
{
    m_thresholds->setColorMode(new_mode);
}

LibOrvidQt::ColorMode ZoningWidget::getCurrentColorMode()
{
    return m_thresholds->getCurrentColorMode();
}

void ZoningWidget::numberOfPlotPagesChanged(int total, int current_index)
{
    m_navigation->numberOfElementsChanged(total, current_index);
}

} // namespace Vostra::Gui
