/*
 * Shows one chamber at a time beside the chamber list and lets the user re-analyse the experiment.
 * Selections from the list or from outside pass through one slot, which gives them to the data set
 * and then reads back the chamber to show. Re-analysis runs in a modal pop-up: once its dialog is
 * accepted, the rebuilt experiment receives the old records and chamber positions, goes to the
 * central screen to be installed, and the chamber shown before is selected again. A failure is
 * logged and shown to the user.
 */
#include "screens/experiment/QCWidget.h"

#include "screens/experiment/ReAnalysedExperimentInstaller.h"
#include "screens/qc/QCChamberWidget.h"
#include "screens/qc/ReAnalyzeDialog.h"
#include "screens/selection/ScrollingStage.h"

#include "gui/experiment/ExperimentNameWidget.h"
#include "gui/experimentmvc/ChamberListWidget.h"
#include "gui/helpers/TaskbarProgress.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/data/ChamberValues.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"
#include "libutils/Log.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <exception>
#include <map>

namespace Vostra::Gui {

namespace {

using LibElectronicRecords::Permission;
using LibOrvidQt::ExperimentMvc::SortedIndex;

// A wait cursor for the lifetime of the object.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
    // object would restore twice, which is why copying is deleted.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QCWidget::QCWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, ReAnalysedExperimentInstaller* central_screen,
                   QWidget* parent)
    : WidgetBackgroundFixer<WidgetWithChamberSelection>(parent), m_dataSet(data_set), m_central_screen(central_screen)
{
    setObjectName(QStringLiteral("QCWidget"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    setAutoFillBackground(true);
    auto* layout = createHBoxLayout(0, 0, this);

    auto* column = createVBoxLayout(0, 0, nullptr);
    auto* nameBar = new ExperimentNameWidget(m_dataSet, this);
    StyleSheetRegistry::instance().registerFixedWidthWidget(nameBar);
    column->addWidget(nameBar);
    m_chamber_list = new ExperimentMvc::ChamberListWidget(QStringLiteral("QcVisualization"),
                                                          m_dataSet->chamberNameFilterModel(), this);
    m_chamber_list->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(m_chamber_list);
    layout->addLayout(column);

    m_reanalyze_button = new QPushButton(tr("Re-Analyze"));
    connect(m_reanalyze_button, &QPushButton::clicked, this, &QCWidget::onReAnalyze);
    m_chamber_view = new QCChamberWidget(m_dataSet, m_reanalyze_button, false, false, nullptr);
    // Below the view's own size (small screens) it scrolls rather than holding the window.
    layout->addWidget(createScrollingStage(m_chamber_view), 1);

    connect(m_chamber_list, &ExperimentMvc::AbstractTreeView::currentSelectionChanged, this,
            &QCWidget::onChamberSelectionChanged);
    connect(m_chamber_list, &ExperimentMvc::AbstractTreeView::currentSelectionChanged, m_dataSet,
            &LibOrvidQt::Data::ExperimentDataSet::onChamberSelectionChanged);
    connect(m_chamber_view, &QCChamberWidget::exclusionChanged, this, &QCWidget::exclusionChanged);
    // The list is the connection's context object, so the lambda is disconnected when the list is
    // destroyed. Only the viewport is repainted; the rows are not laid out again.
    connect(
        m_chamber_view, &QCChamberWidget::exclusionChanged, m_chamber_list,
        [this] { m_chamber_list->viewport()->update(); }, Qt::DirectConnection);
}

void QCWidget::checkPermissions()
{
    const auto& experiment = m_dataSet->experiment();
    m_chamber_view->setExclusionEnabled(experiment.hasPermission(Permission::AnalyseExperiment));
    m_reanalyze_button->setEnabled(experiment.hasPermission(Permission::CreateTemplate));
}

void QCWidget::updateChannels()
{
    updateChannelNames();
}

void QCWidget::updateChannelNames()
{
    m_chamber_view->updateChannelNames();
}

void QCWidget::onChamberSelectionChanged(QList<SortedIndex> indexes)
{
    // Must come first: selectedChambers() below reads the selection this call stores.
    m_dataSet->onChamberSelectionChanged(indexes);
    QList<LibOrvid::Index> shown;
    if (!indexes.isEmpty()) {
        const auto chambers = m_dataSet->selectedChambers();
        if (!chambers.empty()) {
            shown.append(chambers.front());
        }
    }
    m_chamber_view->onChamberSelectionChanged(shown);
}

void QCWidget::onExclusionChanged()
{
    m_chamber_view->onExclusionChanged();
}

void QCWidget::applyChamberSelection(const QList<SortedIndex>& indexes)
{
    const QList<SortedIndex> first = indexes.mid(0, 1);
    {
        // The row is handed over below, once.
        const QSignalBlocker quiet(m_chamber_list);
        m_chamber_list->setChamberSelection(first);
    }
    // Only the first row is passed, so an outside selection of rows 2, 5 and 6 leaves row 2 alone
    // as the data set's selection.
    onChamberSelectionChanged(first);
}

void QCWidget::showEvent(QShowEvent* event)
{
    WidgetBackgroundFixer<WidgetWithChamberSelection>::showEvent(event);
    // Other screens may have changed the rows meanwhile.
    m_chamber_list->update();
    m_chamber_list->doItemsLayout();
}

void QCWidget::onReAnalyze()
{
    const auto shown = m_chamber_view->shownChamber();
    // With no chamber displayed `shown` is empty, and it is dereferenced further down.
    if (!m_dataSet->isExperimentLoaded() || !shown) {
        return;
    }
    // The button's state may lag a change of user or records.
    const auto& experiment = m_dataSet->experiment();
    if (!experiment.hasPermission(Permission::CreateTemplate)) {
        return;
    }
    // The signature covers the analysed data: a signed experiment is not re-analysed.
    if (experiment.regulatoryData() && experiment.regulatoryData()->signature()) {
        LibOrvidGui::showErrorMessage(this, tr("A signed experiment cannot be re-analyzed."),
                                      StyleSheetRegistry::instance().highResolutionStyleSheet(Button));
        return;
    }
    // Taken before the dialog opens, while the current experiment is still installed. Full ids are
    // the key because chamber numbers may differ in the rebuilt one.
    const auto positions = LibOrvidQt::Data::chamberValuesByFullId(experiment);
    const std::size_t chamber = static_cast<std::size_t>(shown->chamberNumber());

    auto* dialog = new ReAnalyzeDialog(m_dataSet, chamber, nullptr);
    dialog->setObjectName(QStringLiteral("Re-AnalyzePopup"));
    // Four fifths of this widget each way: 1200 by 900 gives a pop-up of 960 by 720.
    const QSize size(qRound(width() * 0.8), qRound(height() * 0.8));
    LibOrvidGui::PopUpWidget popUp(this, dialog, size, nullptr, false, LibOrvidGui::backgroundRect());
    // popUp and positions are captured by reference, which holds because exec() below blocks this
    // method until the pop-up closes, keeping both alive while the handler runs.
    connect(dialog, &ReAnalyzeDialog::accepted, this, [this, dialog, &popUp, &positions, chamber] {
        popUp.accept();
        try {
            // Declared inside the try block, so an exception restores the cursor before the error
            // message appears.
            const WaitCursor waiting;
            auto rebuilt = dialog->reAnalyzedExperiment();
            // Copied now, because installing replaces the experiment it is read from.
            const std::wstring fullId = m_dataSet->experiment().chamber(LibOrvid::Index(chamber)).fullId();
            // Written before anything is installed: if the entry is refused with an exception, the
            // old experiment stays. The records for the rebuilt experiment are read only after it,
            // on the next line.
            m_dataSet->addAuditTrailEntry(L"The re-analyze of the experiment has been performed.");
            rebuilt.restoreRegulatoryData(m_dataSet->experiment().regulatoryData());
            for (const auto& each : rebuilt.chambers()) {
                const auto found = positions.find(each->fullId());
                // A chamber whose full id was not there before keeps the position the rebuild gave
                // it.
                if (found != positions.end()) {
                    each->setPosition(found->second.first);
                    each->setSubPosition(found->second.second);
                }
            }
            // Read before the move: the order in which arguments are evaluated is not fixed, so
            // rebuilt could already be emptied when the compensation is sized.
            const std::size_t channels = rebuilt.channelCount();
            m_central_screen->installReAnalysedExperiment(LibOrvidQt::Data::ExperimentContent(
                std::move(rebuilt), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels)},
                m_dataSet->exclusionPolygonLists()));
            m_dataSet->setModified(true);
            // Finds the earlier chamber by full id, since its number may have changed: number 3
            // before may be number 1 now. sortedIndexOf() then turns the number into a sorted
            // index for the selection. If no id matches, no selection is made here.
            for (std::size_t number = 0; number < m_dataSet->chamberCount(); ++number) {
                if (m_dataSet->experiment().chamber(LibOrvid::Index(number)).fullId() == fullId) {
                    setChamberSelection({m_dataSet->sortedIndexOf(LibOrvid::Index(number))});
                    break;
                }
            }
        } catch (const std::exception& failure) {
            LibUtils::log(L"Unable to install the re-analysed experiment: " +
                              QString::fromUtf8(failure.what()).toStdWString(),
                          LibUtils::Error);
            LibOrvidGui::showErrorMessage(this, tr("Unable to re-analyze the experiment: %1").arg(failure.what()),
                                          StyleSheetRegistry::instance().highResolutionStyleSheet(Button));
        }
    });
    connect(dialog, &ReAnalyzeDialog::rejected, &popUp, &LibOrvidGui::PopUpWidget::reject);
    connect(dialog, &ReAnalyzeDialog::forbidClosing, &popUp, &LibOrvidGui::PopUpWidget::deactivateCloseButton);
    connect(dialog, &ReAnalyzeDialog::allowClosing, &popUp, &LibOrvidGui::PopUpWidget::activateCloseButton);
    popUp.exec();

    // Reached however the pop-up ended, so the taskbar progress is cleared even after a cancelled
    // or failed re-analysis.
    m_dataSet->updateSorting();
    m_chamber_list->setFocus(Qt::OtherFocusReason);
    taskbarProgress().reset();
}

} // namespace Vostra::Gui
