// The experiment tasks of the central screen: the questions and dialogs before each task, its
// body on the pool thread, and the handling of its result on the GUI thread.
#include "shell/CentralScreen.h"

#include "shell/tasks/AddCompatibility.h"
#include "shell/tasks/ExperimentOpening.h"
#include "shell/tasks/ExperimentTaskRunner.h"
#include "shell/tasks/GuardedTask.h"
#include "shell/tasks/TaskDialogs.h"

#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/compensation/CompensationWidget.h"
#include "screens/experiment/EditDataWidget.h"
#include "screens/experiment/ExploreWidget.h"
#include "screens/experiment/QCWidget.h"
#include "screens/experiment/ViewResultsGraphs.h"
#include "screens/experiment/ViewResultsTableWithHeader.h"
#include "visualization/dotplots/RedrawBatch.h"

#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/Log.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace Vostra::Gui {

namespace {

using LibOrvidQt::Data::ExperimentContent;
using LibOrvidQt::Data::ExperimentDataSet;
using LibOrvidQt::ExperimentMvc::SortedIndex;

const QString experimentFilter = QStringLiteral("*.zvx *.zvr");

std::wstring selectedFile(const QString& path)
{
    return L"Selected file : " + path.toStdWString();
}

bool isExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

std::wstring elapsedText(const QElapsedTimer& timer)
{
    return std::to_wstring(timer.elapsed()) + L"ms";
}

// The table rows of the chambers from `first` on, wherever sorting and poolings put them.
QList<SortedIndex> rowsOfChambersFrom(const ExperimentDataSet& dataSet, std::size_t first)
{
    QList<SortedIndex> rows;
    for (std::size_t number = first; number < dataSet.chamberCount(); ++number) {
        rows.append(dataSet.sortedIndexOf(LibOrvid::Index(number)));
    }
    return rows;
}

ExperimentTaskRunner::Task saveTask(ExperimentDataSet* dataSet, std::wstring logText, boost::optional<QString> path)
{
    return [dataSet, logText = std::move(logText), path = std::move(path)] {
        return runGuardedTask(logText, CentralScreen::tr("Unable to save experiment"), SaveTask, [&]() -> boost::any {
            if (path) {
                dataSet->saveAs(*path);
            } else {
                dataSet->save();
            }
            return {};
        });
    };
}

} // namespace

CentralScreen::~CentralScreen()
{
    delete m_tasks;
}

// --- opening ---

void CentralScreen::openExperiment()
{
    if (m_tasks->refusesStart()) {
        return;
    }
    askToSaveThen([this] { chooseExperimentToOpen(); });
}

void CentralScreen::doOpenExperiment(QString file_path)
{
    if (m_tasks->refusesStart()) {
        return;
    }
    askToSaveThen([this, file_path] {
        startOpenTask(file_path);
        emit recentFileOpened(file_path);
    });
}

// "Yes" goes on only once the save has succeeded, so that nothing replaces the experiment while
// it is written and a failed save keeps it.
void CentralScreen::askToSaveThen(const std::function<void()>& next)
{
    if (m_dataSet == nullptr || !m_dataSet->isExperimentLoaded() || !m_dataSet->isModified()) {
        next();
        return;
    }
    const int answer = askTaskQuestion(
        this, tr("The current experiment is modified.\nDo you want to save it before opening another one?"), true);
    if (answer == QMessageBox::Yes) {
        saveThen(true, next);
    } else if (answer == QMessageBox::No) {
        next();
    }
}

void CentralScreen::chooseExperimentToOpen()
{
    const QString directory = defaultDialogDirectory();
    LibUtils::log(L"Opening experiment in " + directory.toStdWString(), LibUtils::Info);
    const QString path = fileDialogs().openFileName(this, tr("Select an experiment to load"), directory, experimentFilter);
    if (!isExistingFile(path)) {
        return;
    }
    startOpenTask(path);
    emit recentFileOpened(path);
}

void CentralScreen::startOpenTask(const QString& file_path)
{
    if (m_dataSet == nullptr) {
        return;
    }
    rememberLastDirectory(file_path);
    m_selectionBeforeOpen = m_dataSet->currentSelection();
    m_openReplacedExperiment = false;
    clearChamberSelection();
    m_tasks->start([this, file_path] { return loadExperiment(file_path); });
}

CentralScreen::ConcurrentTaskResult CentralScreen::loadExperiment(QString file_path)
{
    return runGuardedTask(selectedFile(file_path), tr("Unable to load experiment"), OpenTask, [&]() -> boost::any {
        OpenedFile file = readExperimentFile(file_path, LibElectronicRecords::isRegulatedRun());
        applyLoadedExperiment(std::move(file.content), file_path, file.parsedChecksum);
        return {};
    });
}

void CentralScreen::applyLoadedExperiment(ExperimentContent&& content, const QString& file_path,
                                          const boost::optional<std::wstring>& parsed_checksum)
{
    checkRegulatoryCompatibility(content.experiment);
    if (LibElectronicRecords::isRegulatedRun()) {
        verifyFileChecksum(content.experiment, file_path, parsed_checksum);
    }
    installExperiment(std::move(content), true);
}

void CentralScreen::installReAnalysedExperiment(ExperimentContent&& content)
{
    installExperiment(std::move(content), false);
    // The stage shown stays: the QC screen selects the re-analysed chamber itself.
    refreshScreensForInstalledExperiment();
}

void CentralScreen::installExperiment(ExperimentContent&& content, bool fromFile)
{
    LibUtils::log(L"Loading experiment", LibUtils::Info);
    QElapsedTimer timer;
    timer.start();
    m_dataSet->setExperiment(std::move(content));
    m_openReplacedExperiment = true;
    if (fromFile) {
        m_dataSet->addAuditTrailEntry(L"Experiment loaded: " + m_dataSet->experiment().name());
    }
    onGuiThread([this] { m_compensation->onNewCompensation(m_dataSet->compensation()); });
    LibUtils::log(L"Loading experiment done in " + elapsedText(timer), LibUtils::Trace);
    onGuiThread([this] { checkWidgetsPermissions(); });
}

// Queued steps reach the GUI thread before the task's completion, which is posted after them.
void CentralScreen::onGuiThread(std::function<void()> step)
{
    if (QThread::currentThread() == thread()) {
        step();
    } else {
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
    }
}

// The plots in front redraw one per turn of the event loop once all screens have their input,
// so that the window paints between them; hidden plots wait until they are shown.
void CentralScreen::onExperimentOpened()
{
    const Visualization::Dotplots::RedrawBatch batch;
    refreshScreensForInstalledExperiment();
    if (m_dataSet->chamberCount() > 0) {
        selectTabAfterOpenExperiment();
    } else {
        clearChamberSelection();
    }
}

void CentralScreen::refreshScreensForInstalledExperiment()
{
    const auto axes = m_dataSet->axisParameters();
    m_analyse->processNewChannelConfiguration(axes);
    m_explore->processNewChannelConfiguration(axes);
    m_compensation->processNewChannelConfiguration(axes);
    m_resultsGraphs->processNewChannelConfiguration(axes);
    refreshPlotSets();
    m_compensation->onExperimentLoaded();
    m_editData->updateValues();
    m_resultsTable->updateValues();
    m_qc->updateChannelNames();
    m_dataSet->triggerExperimentLoadedOrAdded();
}

// --- adding ---

void CentralScreen::addNewExperiment()
{
    if (m_tasks->refusesStart()) {
        return;
    }
    const QString directory = defaultDialogDirectory();
    LibUtils::log(L"Adding experiment in " + directory.toStdWString(), LibUtils::Info);
    addNewExperiment(fileDialogs().openFileName(this, tr("Select an experiment to add"), directory, experimentFilter));
}

void CentralScreen::addNewExperiment(const QString& file_path)
{
    LibUtils::log(L"Adding experiment : " + file_path.toStdWString(), LibUtils::Info);
    if (m_dataSet == nullptr || !isExistingFile(file_path) || m_tasks->refusesStart()) {
        return;
    }
    rememberLastDirectory(file_path);
    m_tasks->start([this, file_path] {
        return runGuardedTask(selectedFile(file_path), tr("Unable to add experiment"), AddTask, [&]() -> boost::any {
            return addLoadedExperiment(std::move(readExperimentFile(file_path, false).content));
        });
    });
}

CentralScreen::AddResult CentralScreen::addLoadedExperiment(ExperimentContent&& content)
{
    LibUtils::log(L"Adding experiment", LibUtils::Info);
    AddResult result{content.experiment.chamberCount(), checkCompatibility(*m_dataSet, content)};
    QElapsedTimer timer;
    timer.start();
    m_dataSet->addExperiment(std::move(content));
    LibUtils::log(L"Adding experiment done in " + elapsedText(timer), LibUtils::Trace);
    return result;
}

// The first "No" takes back exactly the chambers the merge appended.
void CentralScreen::onExperimentAdded(const AddResult& added)
{
    for (const QString& warning : added.warnings) {
        if (askTaskQuestion(this, warning, false) == QMessageBox::No) {
            const std::size_t total = m_dataSet->chamberCount();
            const std::size_t first = total - std::min(added.addedChamberCount, total);
            m_dataSet->onChamberSelectionChanged(rowsOfChambersFrom(*m_dataSet, first));
            m_dataSet->removeCurrentSelection();
            return;
        }
    }
    const Visualization::Dotplots::RedrawBatch batch;
    m_dataSet->triggerExperimentLoadedOrAdded();
}

// --- saving ---

void CentralScreen::saveExperiment(bool asynch)
{
    saveThen(asynch, {});
}

void CentralScreen::saveAsExperiment(bool asynch)
{
    saveAsThen(asynch, {});
}

// Nothing saves beside a running task, not even on this thread.
void CentralScreen::saveThen(bool asynch, std::function<void()> followUp)
{
    if (m_dataSet == nullptr || !m_dataSet->isExperimentLoaded() || m_tasks->refusesStart()) {
        return;
    }
    if (m_dataSet->experimentPath().empty()) {
        saveAsThen(asynch, std::move(followUp));
        return;
    }
    if (asynch) {
        m_tasks->start(saveTask(m_dataSet, L"Saving experiment", boost::none), std::move(followUp));
        return;
    }
    const auto result = saveTask(m_dataSet, L"Saving experiment synchronously.", boost::none)();
    if (result.status != 0) {
        showTaskError(this, result.text);
    } else if (followUp) {
        followUp();
    }
}

void CentralScreen::saveAsThen(bool asynch, std::function<void()> followUp)
{
    if (m_dataSet == nullptr || !m_dataSet->isExperimentLoaded() || m_tasks->refusesStart()) {
        return;
    }
    QString proposed = proposedSaveName(QString::fromStdWString(m_dataSet->experimentPath()));
    if (proposed.isEmpty()) {
        proposed = defaultDialogDirectory();
    }
    const QString answer = fileDialogs().saveFileName(this, tr("Save As"), proposed, QStringLiteral("*.zvr"));
    if (answer.isEmpty()) {
        return;
    }
    const QString path = withExperimentSuffix(answer);
    // The dialog asked about the name typed; the name written may be another one.
    if (path != answer && QFileInfo::exists(path) &&
        askTaskQuestion(this, tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                        false) != QMessageBox::Yes) {
        return;
    }
    if (asynch) {
        LibUtils::log(L"Saving experiment As " + path.toStdWString(), LibUtils::Info);
        m_tasks->start(saveTask(m_dataSet, selectedFile(path), path), std::move(followUp));
        emit recentFileOpened(path);
        return;
    }
    const auto result = saveTask(m_dataSet, L"Saving synchronously experiment As " + path.toStdWString(), path)();
    emit recentFileOpened(path);
    if (result.status != 0) {
        showTaskError(this, result.text);
    } else if (followUp) {
        followUp();
    }
}

// --- compensation ---

void CentralScreen::setCompensation(LibOrvid::CompensationWithName compensation, bool is_comming_from_io_menu)
{
    if (m_dataSet == nullptr || compensation == m_dataSet->compensation() || m_tasks->refusesStart()) {
        return;
    }
    bool recompute = false;
    const bool applied = !compensation.name.empty() || !compensation.compensation.isIdentity();
    if (applied && LibOrvidQt::Zoning::isPosNegThreshold(m_dataSet->experiment().zoning())) {
        recompute = askTaskQuestion(this, tr("Do you want to compute new thresholds?"), false) == QMessageBox::Yes;
    }
    m_tasks->start([dataSet = m_dataSet, compensation = std::move(compensation), recompute, is_comming_from_io_menu] {
        return runGuardedTask(L"Applying Compensation", tr("Unable to apply compensation"), CompensationTask,
                              [&]() -> boost::any {
                                  dataSet->setCompensation(compensation, recompute);
                                  return is_comming_from_io_menu;
                              });
    });
}

// --- completion ---

// A new task may start only once the result is handled: questions asked here come first.
void CentralScreen::onConcurrentTaskFinished()
{
    const ConcurrentTaskResult result = m_tasks->result();
    const auto followUp = m_tasks->takeFollowUp();
    emit heavyProcessingFinished();
    if (result.status != 0) {
        showTaskError(this, result.text);
        handleFailure(result);
    } else {
        handleSuccess(result);
    }
    m_tasks->handled();
    if (result.status == 0 && followUp) {
        followUp();
    }
    m_tasks->announceIfIdle();
}

void CentralScreen::handleFailure(const ConcurrentTaskResult& result)
{
    if (result.kind == OpenTask && !m_openReplacedExperiment && m_dataSet->isExperimentLoaded()) {
        setChamberSelectionOnAllPages(m_selectionBeforeOpen);
    }
    m_selectionBeforeOpen.clear();
}

void CentralScreen::handleSuccess(const ConcurrentTaskResult& result)
{
    switch (result.kind) {
    case OpenTask:
        onExperimentOpened();
        break;
    case AddTask:
        onExperimentAdded(boost::any_cast<AddResult>(result.payload));
        break;
    case CompensationTask:
        if (boost::any_cast<bool>(result.payload)) {
            m_compensation->onNewCompensation(m_dataSet->compensation());
        } else {
            m_compensation->updateLabels();
        }
        break;
    default:
        break;
    }
}

} // namespace Vostra::Gui
