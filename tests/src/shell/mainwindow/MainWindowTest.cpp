#include "MainWindowFixture.h"

#include "shell/CentralScreen.h"
#include "shell/filemenu/MenuLabel.h"
#include "shell/help/HelpPopUp.h"
#include "shell/homepage/HomePage.h"
#include "shell/mainwindow/UserPreferences.h"

#include "guitestsupport/ModalWatcher.h"

#include "gui/helpers/TaskbarProgress.h"
#include "gui/pickmodes/ActionStateManager.h"
#include "gui/resources/ResourcePaths.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/waiting/WaitingWidget.h"
#include "liborvidqt/compensation/CompensationFile.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>

#include <thread>

namespace Vostra::Gui {
namespace {

using ActionState::ActionStateManager;

// Reaches the window's drop handler as a drop of the platform would.
struct DropAccess : MainWindow {
    using MainWindow::dropEvent;
};

void drop(MainWindow& window, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data.setUrls(urls);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    (window.*(&DropAccess::dropEvent))(&event);
}

bool storedHelpFlagExists()
{
    return QSettings(QStringLiteral("Vostra Technologies"), QStringLiteral("ZephralVexor"))
        .contains(QStringLiteral("help/help_auto_launch"));
}

TEST_F(MainWindowTest, FreezesNestAndAnUnpairedUnfreezeDoesNothing)
{
    const auto expectFrozen = [this](bool frozen) {
        EXPECT_EQ(window->isEnabled(), !frozen);
        EXPECT_EQ(window->findChild<LibOrvidGui::WaitingWidget*>()->isVisible(), frozen);
        if (frozen) {
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        } else {
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
        EXPECT_EQ(taskbarProgress().value(), frozen ? 50 : 0);
        EXPECT_EQ(taskbarProgress().isVisible(), frozen);
    };
    window->freeze();
    expectFrozen(true);
    // An inner pair, as a page's own work inside a running task.
    window->freeze();
    window->unfreeze();
    expectFrozen(true);
    window->unfreeze();
    expectFrozen(false);
    window->unfreeze();
    expectFrozen(false);
    window->freeze();
    expectFrozen(true);
    window->unfreeze();
    expectFrozen(false);
}

TEST_F(MainWindowTest, AnUnmodifiedExperimentClosesWithoutAQuestion)
{
    loadExperiment();
    bool closed = false;
    EXPECT_TRUE(answerPopUps([&] { closed = window->close(); }, {}).isEmpty());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(storedHelpFlagExists());
}

TEST_F(MainWindowTest, TheCloseQuestionKeepsTheWindowOnCancelAndOnAFailedSave)
{
    loadExperiment();
    markModified();
    bool closed = true;
    const QStringList asked = answerPopUps([&] { closed = window->close(); }, {"Cancel"});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).contains("The current experiment is modified.\nDo you want to save it before exiting?"));
    EXPECT_FALSE(closed);
    EXPECT_FALSE(storedHelpFlagExists());
    EXPECT_TRUE(CentralScreenStandIn::calls().isEmpty());

    // The save fails (or its Save As is cancelled): the experiment stays modified.
    answerPopUps([&] { closed = window->close(); }, {"Yes"});
    EXPECT_FALSE(closed);
    EXPECT_EQ(CentralScreenStandIn::calls(), QStringList{"saveExperiment false"});
    EXPECT_FALSE(storedHelpFlagExists());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, TheCloseQuestionClosesAfterASavedExperimentOrOnNo)
{
    for (const char* answer : {"Yes", "No"}) {
        SCOPED_TRACE(answer);
        window = std::make_unique<MainWindow>();
        loadExperiment();
        markModified();
        CentralScreenStandIn::reset();
        bool frozenWhileSaving = false;
        CentralScreenStandIn::onSave() = [&](bool) {
            frozenWhileSaving = !window->isEnabled();
            window->dataSet()->setModifiedFlag(false);
        };
        bool closed = false;
        answerPopUps([&] { closed = window->close(); }, {answer});
        EXPECT_TRUE(closed);
        EXPECT_EQ(frozenWhileSaving, QString(answer) == "Yes");
        EXPECT_TRUE(storedHelpFlagExists());
    }
}

TEST_F(MainWindowTest, WithoutAnExperimentTheFirstExperimentFileOfADropOpens)
{
    drop(*window, {"/data/a.zvm", "/data/RUN.ZVR", "/data/notes.txt", "/data/first.zvx", "/data/second.zvr"});
    EXPECT_EQ(CentralScreenStandIn::calls(), QStringList{"doOpenExperiment /data/first.zvx"});
    EXPECT_EQ(UserPreferences::recentFiles(), QStringList{"/data/first.zvx"});
}

TEST_F(MainWindowTest, WithAnExperimentACompensationBeforeTheExperimentFileIsAppliedFirst)
{
    loadExperiment();
    QTemporaryDir dir;
    const QString matrix = dir.filePath("matrix.zvm");
    LibOrvid::saveCompensationFile(LibOrvid::Compensation(2), window->dataSet()->experiment().scanningParameters(),
                                   matrix.toStdWString());
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    QCoreApplication::installTranslator(&catalogue);
    const QStringList asked = answerPopUps([&] { drop(*window, {matrix, "/data/run.zvr", "/data/b.zvx"}); }, {"Open"});
    QCoreApplication::removeTranslator(&catalogue);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).contains(
        "Do you wish to open this experiment : run.zvr, or add its chambers to the current experiment?"));
    EXPECT_EQ(CentralScreenStandIn::calls(),
              QStringList({"loadCompensation matrix.zvm", "doOpenExperiment /data/run.zvr"}));
    EXPECT_EQ(UserPreferences::recentFiles(), QStringList{"/data/run.zvr"});

    CentralScreenStandIn::reset();
    answerPopUps([&] { drop(*window, {"/data/added.zvx"}); }, {"Add"});
    EXPECT_EQ(CentralScreenStandIn::calls(), QStringList{"addNewExperiment /data/added.zvx"});
    EXPECT_EQ(UserPreferences::recentFiles(), QStringList{"/data/run.zvr"});

    CentralScreenStandIn::reset();
    answerPopUps([&] { drop(*window, {"/data/other.zvr"}); }, {"Cancel"});
    EXPECT_TRUE(CentralScreenStandIn::calls().isEmpty());
    EXPECT_EQ(UserPreferences::recentFiles(), QStringList{"/data/run.zvr"});
}

TEST_F(MainWindowTest, ACompensationNeedsAnExperimentAndAReadableFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.zvm"));
    const QString badJson = dir.filePath("bad.zvm");
    {
        QFile file(badJson);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
    }
    EXPECT_TRUE(answerPopUps([&] { drop(*window, {badJson}); }, {}).isEmpty());

    loadExperiment();
    for (const QString& path : {dir.filePath("x.zvm"), badJson}) {
        SCOPED_TRACE(path.toStdString());
        const QStringList shown = answerPopUps([&] { drop(*window, {path}); }, {"OK"});
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.at(0).startsWith("Unable to load zvm file : ")) << shown.at(0).toStdString();
    }
    EXPECT_TRUE(CentralScreenStandIn::calls().isEmpty());
}

TEST_F(MainWindowTest, AnOpenedPathEntersTheRecentFilesAsTheOpenStarts)
{
    window->openExperiment("/data/a.zvr");
    window->openExperiment("/data/b.zvr");
    window->openExperiment("/data/a.zvr");
    EXPECT_EQ(UserPreferences::recentFiles(), QStringList({"/data/a.zvr", "/data/b.zvr"}));
    EXPECT_EQ(CentralScreenStandIn::calls().size(), 3);
}

TEST_F(MainWindowTest, SaveAndTheToolBarReachTheirTargets)
{
    QAction* save = nullptr;
    for (auto* action : window->menuButton()->findChildren<QAction*>()) {
        if (action->text() == "Save" && action->objectName().isEmpty()) {
            save = action;
        }
    }
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_EQ(CentralScreenStandIn::calls(), QStringList{"saveExperiment true"});

    auto* tools = window->findChild<QToolButton*>("PlotToolButton");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->defaultAction()->text(), "Save Image");
    const auto actions = tools->menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    const struct {
        const char* text;
        ActionStateManager::ActionState mode;
    } entries[] = {{"Save Image", ActionStateManager::SaveAsImage},
                   {"Save Vector Image", ActionStateManager::SaveAsVectorImage},
                   {"Copy Image", ActionStateManager::CopyToClipboard}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(entries[i].text);
        EXPECT_EQ(actions.at(i)->text(), entries[i].text);
        actions.at(i)->trigger();
        EXPECT_TRUE(ActionStateManager::instance().currentState() == entries[i].mode);
        ActionStateManager::instance().reset();
    }
    // The last one chosen from the menu becomes the button's action.
    emit tools->triggered(actions.at(2));
    EXPECT_EQ(tools->defaultAction(), actions.at(2));

    auto* help = window->findChild<QPushButton*>("HelpButton");
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_TRUE(ActionStateManager::instance().currentState() == ActionStateManager::DisplayHelp);
}

TEST_F(MainWindowTest, MovesAndResizesPublishTheFrameAndChooseTheResolution)
{
    QSignalSpy published(window.get(), qOverload<QRect>(&MainWindow::backgroundRectUpdated));
    window->showNormal();
    window->resize(1200, 949);
    QCoreApplication::processEvents();
    EXPECT_FALSE(published.isEmpty());
    EXPECT_EQ(LibOrvidGui::backgroundRect(), window->frameGeometry());
    EXPECT_FALSE(StyleSheetRegistry::instance().isHighResolution());
    window->resize(1200, 950);
    QCoreApplication::processEvents();
    EXPECT_TRUE(StyleSheetRegistry::instance().isHighResolution());
    window->move(40, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(LibOrvidGui::backgroundRect(), window->frameGeometry());
    EXPECT_EQ(published.last().at(0).toRect(), window->frameGeometry());
}

TEST_F(MainWindowTest, TheTitleFollowsTheExperimentNameFromAnyThreadAndTheFrameIsSentOnRequest)
{
    std::thread worker([this] { emit window->dataSet()->experimentNameChanged("*run 7"); });
    worker.join();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window->windowTitle() == "*run 7"; }));

    LibOrvidGui::backgroundRect() = QRect(5, 6, 700, 500);
    QSignalSpy published(window.get(), qOverload<QRect>(&MainWindow::backgroundRectUpdated));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "backgroundRectUpdated"));
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(published.at(0).at(0).toRect(), QRect(5, 6, 700, 500));
}

TEST_F(MainWindowTest, StartingWithoutAFileShowsTheStoredRecentFiles)
{
    UserPreferences::addRecentFile("/data/older.zvr");
    UserPreferences::addRecentFile("/data/newer.zvr");
    QStringList shown;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* home = modal->findChild<HomePage*>();
        ASSERT_NE(home, nullptr);
        for (auto* button : home->findChildren<QPushButton*>()) {
            if (button->text().endsWith(".zvr")) {
                shown.append(button->text());
            }
        }
        qobject_cast<QDialog*>(modal)->reject();
    });
    showMainWindow(window.get(), true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList({"newer.zvr", "older.zvr"}));
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->minimumSize(), QSize(1000, 563));
    EXPECT_EQ(window->findChild<QWidget*>("LoginButton"), nullptr);
}

TEST_F(MainWindowTest, StartingWithAFileShowsTheHelpWhenItOpensAtLaunch)
{
    bool helpShown = false;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        helpShown = modal->findChild<HelpPopUp*>() != nullptr;
        qobject_cast<QDialog*>(modal)->reject();
    });
    showMainWindow(window.get(), false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return helpShown; }));
}

TEST_F(MainWindowTest, TheHelpFlagReachesTheSettingsAtClose)
{
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* help = modal->findChild<HelpPopUp*>();
        ASSERT_NE(help, nullptr);
        help->setDisplayAtLaunch(false);
        qobject_cast<QDialog*>(modal)->reject();
    });
    window->displayHelp();
    EXPECT_FALSE(window->isHelpAutoLaunched());
    EXPECT_FALSE(storedHelpFlagExists());
    ASSERT_TRUE(window->close());
    EXPECT_FALSE(UserPreferences::helpAutoLaunch());
}

} // namespace
} // namespace Vostra::Gui
