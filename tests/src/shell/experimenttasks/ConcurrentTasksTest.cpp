// One experiment task at a time: what is refused while a save runs, a close that waits for it,
// the open named at start-up under the help pop-up, Save As asking before it replaces the
// file it really writes, and a compensation loaded from the I/O menu recorded after the task
// that applies it.
#include "ExperimentTaskFixture.h"

#include "shell/filemenu/MenuLabel.h"
#include "shell/help/HelpPopUp.h"
#include "shell/mainwindow/MainWindow.h"

#include "guitestsupport/ModalWatcher.h"
#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/dataset/ExperimentFileWriter.h"
#include "shell/tasks/ExperimentTaskRunner.h"
#include "libutils/RuntimeError.h"
#include "testsupport/LogCapture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <thread>

namespace Vostra::Gui {
namespace {

// Holds every write until opened; the first `failures` writes then fail as a full disk would.
class GatedWriter : public LibOrvidQt::Data::ExperimentFileWriter {
public:
    explicit GatedWriter(int failures) : m_failures(failures) {}

    void write(LibOrvidQt::Data::Experiment&, const LibOrvid::CompensationWithName&,
               const std::vector<LibUtils::PolygonContainer_t>&, const QString&) override
    {
        ++writes;
        while (!open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (m_failures-- > 0) {
            throw LibUtils::RuntimeError(L"disk full");
        }
    }

    std::atomic<bool> open{false};
    std::atomic<int> writes{0};

private:
    int m_failures;
};

GatedWriter* gateSaves(LibOrvidQt::Data::ExperimentDataSet& dataSet, int failures)
{
    auto writer = std::make_unique<GatedWriter>(failures);
    auto* gate = writer.get();
    dataSet.setExperimentFileWriter(std::move(writer));
    return gate;
}

// The main window keeps its settings in the test's folder.
void keepSettingsIn(const QTemporaryDir& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath(QStringLiteral("settings")));
}

TEST_F(ExperimentTaskTest, WhileASaveRunsNoOtherTaskStartsAndNothingSavesBesideIt)
{
    const QString other = writeZvr(QStringLiteral("other.zvr"), chambersOnChip(L"C9", 2));
    const QString added = writeZvr(QStringLiteral("added.zvr"), chambersOnChip(L"C8", 1));
    load({}, folder.filePath(QStringLiteral("run.zvr")).toStdWString());
    dataSet.setModified(true);
    auto* gate = gateSaves(dataSet, 0);
    ModalScript modals;
    LogCapture log;

    central.saveExperiment();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate->writes == 1; }));
    central.doOpenExperiment(other);
    central.openExperiment();
    central.addNewExperiment(added);
    central.saveExperiment(false);
    central.saveAsExperiment();
    central.setCompensation({L"Matrix", LibOrvid::Compensation(2)}, false);
    EXPECT_EQ(log.count(L"An experiment task is already running"), 6u);
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(dialogs.openCaptions.size(), 0);
    EXPECT_EQ(dialogs.saveProposals.size(), 0);

    gate->open = true;
    ASSERT_TRUE(settle());
    EXPECT_EQ(gate->writes, 1);
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(modals.texts, QStringList());
    EXPECT_EQ(chamberIds(), (std::vector<std::wstring>{L"C1-A1", L"C1-A2", L"C1-A3"}));
    EXPECT_FALSE(dataSet.isModified());
    EXPECT_EQ(dataSet.compensation().name, L"");

    // Once the save's result is handled, the next task starts.
    central.doOpenExperiment(other);
    ASSERT_TRUE(settle());
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(chamberIds(), (std::vector<std::wstring>{L"C9-A1", L"C9-A2"}));
}

TEST_F(ExperimentTaskTest, ACloseDuringASaveAsksOnlyOnceTheSavesResultIsShown)
{
    keepSettingsIn(folder);
    MainWindow window;
    auto& loaded = *window.dataSet();
    loaded.setExperiment(LibOrvidQt::Data::ExperimentContent(
        experiment({}), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(2)}, {}));
    loaded.setModified(true);
    loaded.experiment().setPath(folder.filePath(QStringLiteral("run.zvr")).toStdWString());
    auto* gate = gateSaves(loaded, 1);
    ModalScript modals({QStringLiteral("OK"), QStringLiteral("Yes")});

    window.centralScreen()->saveExperiment();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate->writes == 1; }));
    EXPECT_FALSE(window.close());
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(modals.texts, QStringList()) << "no question while the save runs";

    // The save fails: its message first, then the question, whose "Yes" saves once more.
    gate->open = true;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !window.isVisible(); }, 10000));
    ASSERT_EQ(modals.texts.size(), 2);
    EXPECT_EQ(modals.texts.at(0), saveFailure + QStringLiteral("disk full"));
    EXPECT_TRUE(modals.texts.at(1).contains(QStringLiteral("save it before exiting"))) << modals.texts.at(1).toStdString();
    EXPECT_EQ(gate->writes, 2);
    EXPECT_FALSE(loaded.isModified());
}

TEST_F(ExperimentTaskTest, TheFileNamedAtStartUpLoadsWhileTheHelpIsOpen)
{
    keepSettingsIn(folder);
    const QString path = writeZvr(QStringLiteral("named.zvr"), chambersOnChip(L"C5", 2));
    MainWindow window;
    bool helpShown = false;
    bool loadedUnderTheHelp = false;
    bool helpClosed = false;
    TestSupport::whenModalOpens(
        [&](QWidget* modal) {
            helpShown = modal->findChild<HelpPopUp*>() != nullptr;
            loadedUnderTheHelp = TestSupport::waitUntil(
                [&] { return window.dataSet()->chamberCount() == 2 && window.isEnabled(); }, 20000);
            qobject_cast<QDialog*>(modal)->reject();
            helpClosed = true;
        },
        20000);
    // As start-up does: the window shown, then the named file opened before the event loop.
    showMainWindow(&window, false);
    window.openExperimentAtStartup(path);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return helpClosed; }, 30000));
    EXPECT_TRUE(helpShown);
    EXPECT_TRUE(loadedUnderTheHelp);
    EXPECT_EQ(window.dataSet()->experiment().name(), L"named");
    EXPECT_TRUE(window.close());
}

TEST_F(ExperimentTaskTest, SaveAsAsksBeforeItReplacesTheFileItWrites)
{
    const struct {
        const char* answer;
        bool replaced;
    } cases[] = {{"No", false}, {"Yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString results = writeZvr(QStringLiteral("results.zvr"), chambersOnChip(L"C7", 1));
        QFile file(results);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        load({}, folder.filePath(QStringLiteral("run.zvr")).toStdWString());
        dataSet.setModified(true);
        dialogs.saveAnswers = QStringList{folder.filePath(QStringLiteral("results"))};
        ModalScript modals({QString::fromLatin1(c.answer)});
        central.saveAsExperiment();
        ASSERT_TRUE(settle());
        EXPECT_EQ(modals.texts, QStringList{QStringLiteral("results.zvr already exists.\nDo you want to replace it?")});
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != before, c.replaced);
        file.close();
        EXPECT_EQ(dataSet.isModified(), !c.replaced);
    }
    // A typed name that is the written one was asked about by the dialog itself.
    dialogs.saveAnswers = QStringList{folder.filePath(QStringLiteral("results.zvr"))};
    ModalScript modals;
    central.saveAsExperiment();
    ASSERT_TRUE(settle());
    EXPECT_EQ(modals.texts, QStringList());
}

TEST_F(ExperimentTaskTest, ACompensationLoadedFromTheIoMenuIsRecordedAfterTheEntryOfTheTaskThatSetsIt)
{
    session.reset();
    session.emplace(TestSupport::ServiceSession::regulated());
    session->loginWithAllPermissions(L"admin");
    keepSettingsIn(folder);
    MainWindow window;
    FileSpec spec;
    spec.withRecords = true;
    window.dataSet()->setExperiment(LibOrvidQt::Data::ExperimentContent(
        experiment(spec), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(2)}, {}));
    const QString matrix = folder.filePath(QStringLiteral("plate.zvm"));
    QFile file(matrix);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(
        LibOrvid::compensationToJson(LibOrvid::Compensation(std::vector<double>{1.0, 0.1, 0.0, 1.0, 0.0, 0.0}))));
    file.close();
    dialogs.openAnswers = QStringList{matrix};
    // Under thresholds the central screen asks whether to compute new ones.
    ModalScript modals({QStringLiteral("No")});
    // Every pool thread held: the compensation task waits in the pool's queue until the menu's
    // slot has returned, as a loaded machine may have it.
    auto* pool = QThreadPool::globalInstance();
    std::atomic<bool> poolHeld{true};
    std::atomic<int> holding{0};
    for (int n = 0; n < pool->maxThreadCount(); ++n) {
        pool->start([&] {
            ++holding;
            while (poolHeld) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return holding == pool->maxThreadCount(); }));

    emit window.menuButton()->ioZvmLoad();
    poolHeld = false;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !window.centralScreen()->experimentTasks()->isBusy(); }));

    EXPECT_EQ(window.dataSet()->compensation().name, L"plate.zvm");
    std::vector<std::wstring> compensationEntries;
    for (const auto& entry : window.dataSet()->experiment().auditTrail()) {
        for (const auto* start : {L"Setting compensation matrix named: ", L"Loading .zvm file: "}) {
            if (entry.message.rfind(start, 0) == 0) {
                compensationEntries.push_back(entry.message.substr(0, entry.message.find(L'\n')));
            }
        }
    }
    EXPECT_EQ(compensationEntries, (std::vector<std::wstring>{L"Setting compensation matrix named: plate.zvm",
                                                              L"Loading .zvm file: " + matrix.toStdWString()}));
}

} // namespace
} // namespace Vostra::Gui
