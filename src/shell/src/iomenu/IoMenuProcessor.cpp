/*
 * Loads and saves the side files of an open experiment (analysis, compensation, plot settings and,
 * for saving, templates) and writes its PDF report. load() and save() hold the steps the kinds
 * share: ask for a path, log it, run the callback and turn an exception into a message, with the
 * texts taken from an IoMenuFileKind. Loaded content reaches the rest of the program through the
 * data set and the signals newCompensation and newPlotSets. The report is written on a pool
 * thread, between askForFreezeGui and releaseFreezeGui, and its outcome comes back as a value
 * through a future watcher.
 */
#include "shell/iomenu/IoMenuProcessor.h"

#include "gui/files/ExperimentFileHelper.h"
#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"

#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/style/Styles.h"
#include "liborvidqt/compensation/CompensationFile.h"
#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/JsonTextLimit.h"
#include "liborvidqt/io/PlotSetsJson.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RegularFile.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"
#include "shell/tasks/ExperimentTaskRunner.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent>

#include <exception>

namespace Vostra::Gui {

// The fixed texts of one kind of side file. Titles and prefixes are translated in this class's
// context; filters and log texts are not.
struct IoMenuFileKind {
    const char* filter;
    // The load texts are null for a kind that is only saved. Such a kind must not be given to
    // load(), which uses them as they are.
    const char* loadTitle;
    const char* saveTitle;
    const char* loadLog;
    const char* saveLog;
    const char* loadErrorPrefix;
    const char* saveErrorPrefix;
};

namespace {

// Expands to the literal itself and only marks it for the translation tools; the lookup happens
// later in tr(). The context must equal the full class name, or tr() would not find the
// translation.
#define IO_MENU_TEXT(text) QT_TRANSLATE_NOOP("Vostra::Gui::IoMenuProcessor", text)

// Constant-initialised, so usable from any other static's initialisation.
constexpr IoMenuFileKind analysisKind{"Orvid Analysis file (*.zva)",
                                      IO_MENU_TEXT("Load .zva file"),
                                      IO_MENU_TEXT("Save .zva file"),
                                      "Loading zva file : ",
                                      "Saving zva file as : ",
                                      IO_MENU_TEXT("Unable to load zva file : "),
                                      IO_MENU_TEXT("Unable to save zva file : ")};
constexpr IoMenuFileKind compensationKind{"Orvid Compensation file (*.zvm)",
                                          IO_MENU_TEXT("Load .zvm file"),
                                          IO_MENU_TEXT("Save .zvm file"),
                                          "Loading zvm file : ",
                                          "Saving zvm file as : ",
                                          IO_MENU_TEXT("Unable to load zvm file : "),
                                          IO_MENU_TEXT("Unable to save zvm file : ")};
constexpr IoMenuFileKind plotSettingsKind{"Orvid Plot Settings file (*.zvp)",
                                          IO_MENU_TEXT("Load .zvp file"),
                                          IO_MENU_TEXT("Save .zvp file"),
                                          "Loading zvp file : ",
                                          "Saving zvp file as : ",
                                          IO_MENU_TEXT("Unable to load zvp file : "),
                                          IO_MENU_TEXT("Unable to save zvp file : ")};
// Templates are only saved.
constexpr IoMenuFileKind templateKind{"Orvid Template file (*.zvx)",
                                      nullptr,
                                      IO_MENU_TEXT("Save .zvx template file"),
                                      nullptr,
                                      "Saving zvx template file as : ",
                                      nullptr,
                                      IO_MENU_TEXT("Unable to save zvx template file : ")};

const QString reportFilter = QStringLiteral("Pdf files (*.pdf)");

// The text of the exception being handled; call inside a handler only.
QString currentExceptionText()
{
    // Rethrowing lets one place sort the exception by type, so a handler can be a plain catch
    // (...). With no exception in flight, the bare throw would end the program.
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The whole content of a side file: a regular file of at most maximumJsonTextSize bytes,
// without a leading UTF-8 byte-order mark. RuntimeError "Unable to open file : <path>"
// otherwise, with " (larger than 16 MiB)" for a larger file.
QByteArray readSideFile(const QString& path)
{
    const std::wstring unreadable = L"Unable to open file : " + path.toStdWString();
    // Tested before the file is touched: a folder has no content to read, and reading a pipe could
    // block.
    if (!LibUtils::isRegularFile(path.toStdWString())) {
        throw LibUtils::RuntimeError(unreadable);
    }
    constexpr auto limit = static_cast<qint64>(LibOrvidQt::IO::maximumJsonTextSize);
    QFile file(path);
    // The reported size turns away a large file before any of it is read.
    if (file.size() > limit) {
        throw LibUtils::RuntimeError(unreadable + L" (larger than 16 MiB)");
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw LibUtils::RuntimeError(unreadable);
    }
    // Asks for one byte more than allowed, because the file may have grown since its size was
    // read. With a limit of 100, 101 bytes are requested: getting 101 means too large, while 100
    // passes. Memory use stays bounded either way.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        throw LibUtils::RuntimeError(unreadable + L" (larger than 16 MiB)");
    }
    // A JSON parser may refuse the three bytes of the mark. Removing them here also keeps them out
    // of the audit trail text.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return bytes;
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

} // namespace

// The parent must not be null. If it is not a widget, m_parentWindow is null and the dialogs are
// given no parent window.
IoMenuProcessor::IoMenuProcessor(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                                 QObject* parent)
    : QObject(parent), m_dataSet(data_set), m_parentWindow(qobject_cast<QWidget*>(parent)),
      m_fileHelper(std::make_unique<ExperimentFileHelper>(data_set, plot_exporter)),
      m_reportWatcher(new QFutureWatcher<ReportResult>(this))
{
    VEXOR_EXPECTS(parent != nullptr);
    // The watcher signals on the thread it lives in, so onPdfReportDone() may show messages
    // although the report was written on a pool thread.
    connect(m_reportWatcher, &QFutureWatcher<ReportResult>::finished, this, &IoMenuProcessor::onPdfReportDone);
}

IoMenuProcessor::~IoMenuProcessor()
{
    // The running task holds a bare pointer to m_fileHelper, which is destroyed right after this
    // body, so the task has to end first.
    m_reportWatcher->waitForFinished();
}

// More than a query: it tells the user when no experiment is loaded, so callers just return on
// false.
bool IoMenuProcessor::hasExperiment() const
{
    if (m_dataSet->isExperimentLoaded()) {
        return true;
    }
    LibOrvidGui::showNoExperimentMessage(m_parentWindow, QString());
    return false;
}

// Call it from a catch block only, since the text comes from the exception being handled.
void IoMenuProcessor::showFailure(const QString& prefix) const
{
    LibOrvidGui::showErrorMessage(m_parentWindow, prefix + currentExceptionText(), QString());
}

// For entries that come after the outcome is settled: a failure to record is logged and does not
// leave this method, so it cannot disturb the message to the user.
void IoMenuProcessor::addAuditEntryQuietly(const std::wstring& text) const
{
    try {
        m_dataSet->addAuditTrailEntry(text);
    } catch (...) {
        LibUtils::log(L"Unable to record \"" + text + L"\": " + wide(currentExceptionText()), LibUtils::Error);
    }
}

// `steps` reads and applies the file, and reports failure by throwing. An empty failureEntry means
// that a failure is shown but not recorded in the audit trail.
void IoMenuProcessor::load(const IoMenuFileKind& kind, const std::function<void(const QString& path)>& steps,
                           const std::wstring& failureEntry)
{
    if (!hasExperiment()) {
        return;
    }
    const QString path = fileDialogs().openFileName(m_parentWindow, tr(kind.loadTitle),
                                                    QDir(defaultDialogDirectory()).absolutePath(),
                                                    QString::fromUtf8(kind.filter));
    // An empty path is how the dialog reports a cancel, so this is no error.
    if (path.isEmpty()) {
        return;
    }
    LibUtils::log(wide(QString::fromUtf8(kind.loadLog) + path), LibUtils::Info);
    try {
        steps(path);
    } catch (...) {
        showFailure(tr(kind.loadErrorPrefix));
        if (!failureEntry.empty()) {
            addAuditEntryQuietly(failureEntry);
        }
    }
}

// Does not check for an experiment: its callers do so first, because the default name they pass is
// worked out from the file helper before this method starts.
void IoMenuProcessor::save(const IoMenuFileKind& kind, const QString& defaultName,
                           const std::function<void(const QString& path)>& save)
{
    // Folder and name are joined so that the dialog opens there with the name filled in: /data and
    // run.zva give /data/run.zva.
    const QString proposed = QDir(defaultDialogDirectory()).filePath(defaultName);
    const QString path =
        fileDialogs().saveFileName(m_parentWindow, tr(kind.saveTitle), proposed, QString::fromUtf8(kind.filter));
    if (path.isEmpty()) {
        return;
    }
    LibUtils::log(wide(QString::fromUtf8(kind.saveLog) + path), LibUtils::Info);
    try {
        save(path);
    } catch (...) {
        showFailure(tr(kind.saveErrorPrefix));
    }
}

void IoMenuProcessor::ioZvaSave()
{
    if (hasExperiment()) {
        save(analysisKind, m_fileHelper->defaultAnalysisFileName(),
             [this](const QString& path) { m_fileHelper->saveAnalysisFile(path, LibOrvid::Index(0)); });
    }
}

void IoMenuProcessor::ioZvpSave()
{
    if (hasExperiment()) {
        save(plotSettingsKind, m_fileHelper->defaultPlotSettingsFileName(),
             [this](const QString& path) { m_fileHelper->savePlotSettingsFile(path); });
    }
}

void IoMenuProcessor::ioZvmSave()
{
    if (hasExperiment()) {
        save(compensationKind, m_fileHelper->defaultCompensationFileName(),
             [this](const QString& path) { m_fileHelper->saveCompensationFile(path); });
    }
}

void IoMenuProcessor::ioZvxSave()
{
    if (hasExperiment()) {
        save(templateKind, m_fileHelper->defaultTemplateFileName(),
             [this](const QString& path) { m_fileHelper->saveTemplateFile(path); });
    }
}

void IoMenuProcessor::ioZvaLoad()
{
    load(analysisKind, [this](const QString& path) { loadAnalysis(path); }, L"Failed to load .zva file");
}

void IoMenuProcessor::ioZvmLoad()
{
    // The empty text leaves a failed load out of the audit trail, unlike the two other kinds.
    load(compensationKind, [this](const QString& path) { loadCompensation(path); }, std::wstring());
}

void IoMenuProcessor::ioZvpLoad()
{
    load(plotSettingsKind, [this](const QString& path) { loadPlotSettings(path); },
         L"New plot sets failed to be applied to the experiment.");
}

void IoMenuProcessor::loadAnalysis(const QString& path)
{
    const QByteArray bytes = readSideFile(path);
    // Recorded before parsing, so the trail holds the content even of a file that turns out
    // invalid; load() then adds the failure entry after it. If recording throws, nothing is
    // applied.
    m_dataSet->addAuditTrailEntry(L"Loading .zva file: " + wide(path) + L"\nContent: " + wide(QString::fromUtf8(bytes)));
    auto analysis = LibOrvidQt::IO::readZoningAndPopulationsJson(bytes.toStdString());
    if (!analysis) {
        throw LibUtils::RuntimeError(L"Invalid .zva file");
    }
    m_dataSet->loadAnalysis(std::move(*analysis));
}

void IoMenuProcessor::loadCompensation(const QString& path)
{
    // Reads the file against the scanning parameters of the open experiment. The entry below holds
    // the JSON written from the loaded compensation, not the bytes of the file.
    auto compensation = LibOrvid::loadCompensationFile(wide(path), m_dataSet->experiment().scanningParameters());
    const std::wstring entry = L"Loading .zvm file: " + wide(path) + L"\nContent: " +
                               LibUtils::utf8ToWide(LibOrvid::compensationToJson(compensation.compensation));
    // Must come before the isBusy() test: a receiver may start a task while handling the signal,
    // and the test decides by that where the entry goes.
    emit newCompensation(compensation);
    if (m_tasks == nullptr || !m_tasks->isBusy()) {
        m_dataSet->addAuditTrailEntry(entry);
        return;
    }
    // Applied on a pool thread: the entry follows the compensation's own.
    m_tasks->afterTask([this, entry] {
        // Runs after load() has returned and its try block is gone, so a failure has to be caught
        // and shown here.
        try {
            m_dataSet->addAuditTrailEntry(entry);
        } catch (...) {
            showFailure(tr(compensationKind.loadErrorPrefix));
        }
    });
}

// Parsing and recording both come before the change, so if either throws, the current plot sets
// stay. The signal comes last, because receivers refresh from the data set.
void IoMenuProcessor::loadPlotSettings(const QString& path)
{
    const QByteArray bytes = readSideFile(path);
    const auto plotSets = LibOrvidQt::IO::readPlotSetsJson(bytes.toStdString());
    if (!plotSets) {
        throw LibUtils::RuntimeError(L"Invalid .zvp file");
    }
    m_dataSet->addAuditTrailEntry(L"Loading zvp file: " + wide(path) + L"\nContent: " + wide(QString::fromUtf8(bytes)));
    m_dataSet->setPlotSets(plotSets->histogramSets(), plotSets->dotplot1DSets(), plotSets->dotplot2DSets());
    emit newPlotSets();
}

void IoMenuProcessor::ioPdfReportSave(bool is_audit_trail_exported)
{
    // One watcher follows one report at a time. A request during a running report is dropped
    // without a message, as isRunning() is tested first.
    if (m_reportWatcher->isRunning() || !hasExperiment()) {
        return;
    }
    const QString proposed = QDir(defaultDialogDirectory()).filePath(m_fileHelper->defaultPdfReportFileName());
    const QString path = fileDialogs().saveFileName(m_parentWindow, tr("Save .pdf file"), proposed, reportFilter);
    if (path.isEmpty()) {
        return;
    }
    // Sent only once a path is chosen, so a cancel has nothing to release. onPdfReportDone() sends
    // the matching release.
    emit askForFreezeGui();
    // The task gets the helper instead of `this`, which keeps it away from the GUI members. The
    // destructor waits for the task, so the pointer stays valid.
    const ExperimentFileHelper* helper = m_fileHelper.get();
    m_reportWatcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), [helper, is_audit_trail_exported, path]() -> ReportResult {
            // Exceptions become an error value here, so that result() does not throw on the GUI
            // thread. RuntimeError is caught first for the sake of its wide message.
            try {
                helper->writePdfReport(path, is_audit_trail_exported);
                return path;
            } catch (const LibUtils::RuntimeError& error) {
                return tl::make_unexpected(QString::fromStdWString(error.wideMessage()));
            } catch (...) {
                return tl::make_unexpected(currentExceptionText());
            }
        }));
}

void IoMenuProcessor::onPdfReportDone()
{
    // Comes before the outcome is looked at, so that success and failure both release the GUI and
    // the messages appear over an enabled window.
    emit releaseFreezeGui();
    const ReportResult result = m_reportWatcher->result();
    if (!result) {
        // The user gets a general text, and the cause goes to the log.
        LibOrvidGui::showErrorMessage(m_parentWindow, tr("Unable to save pdf report file."), QString());
        LibUtils::log(wide(result.error()), LibUtils::Info);
        return;
    }
    addAuditEntryQuietly(L"The PDF report of the experiment has been generated to: " + wide(*result));
    LibOrvidGui::showSuccessMessage(m_parentWindow, tr("The PDF report has been successfully generated."),
                                    LibOrvidGui::largeButtonStyleSheet());
    // Looked up again, since the file may have been moved or deleted after it was written.
    if (QFileInfo::exists(*result)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(*result));
    }
}

} // namespace Vostra::Gui
