#include "shell/filemenu/MenuLabel.h"

#include "guitestsupport/ModalWatcher.h"

#include "liborvidgui/popup/PopUpWidget.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

QStringList entryTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

const QStringList ioEntryNames{"LoadZvmButton", "SaveZvmButton", "LoadZvpButton", "SaveZvpButton",
                               "LoadZvaButton", "SaveZvaButton", "SaveTemplateButton"};

TEST(MenuLabel, HoldsTheFileAndIoMenus)
{
    MenuLabel menu("FILE");
    const auto menus = menu.findChild<QMenuBar*>()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus.at(0)->text(), "FILE");
    EXPECT_EQ(entryTexts(menus.at(0)->menu()), QStringList({"Open", "Save", "Save as", "Help", "Home", "About", "Exit"}));
    EXPECT_EQ(menus.at(1)->text(), "I/O");
    EXPECT_EQ(entryTexts(menus.at(1)->menu()),
              QStringList({"Compensation (.zvm)", "Plots Config (.zvp)", "Analysis Config (.zva)", "-",
                           "Save as a template (.zvx)"}));
    for (const QString& name : ioEntryNames) {
        EXPECT_NE(menu.findChild<QAction*>(name), nullptr) << name.toStdString();
    }
    // One shortcut per entry, in entry order: Home keeps the key it shares with About, which
    // has none, and the I/O entries have none.
    const auto shortcuts = menu.findChildren<QShortcut*>();
    ASSERT_EQ(shortcuts.size(), 14);
    const QKeySequence fileKeys[] = {QKeySequence::Open,         QKeySequence::Save,      QKeySequence::SaveAs,
                                     QKeySequence::HelpContents, QKeySequence::WhatsThis, QKeySequence(),
                                     QKeySequence::Quit};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(shortcuts.at(i)->key(), fileKeys[i]) << i;
    }
    for (int i = 7; i < 14; ++i) {
        EXPECT_TRUE(shortcuts.at(i)->key().isEmpty()) << i;
    }
}

TEST(MenuLabel, EachEntryEmitsItsSignal)
{
    MenuLabel menu("FILE");
    const struct {
        const char* name;
        void (MenuLabel::*signal)();
    } entries[] = {{"LoadZvmButton", &MenuLabel::ioZvmLoad}, {"SaveZvmButton", &MenuLabel::ioZvmSave},
                   {"LoadZvpButton", &MenuLabel::ioZvpLoad}, {"SaveZvpButton", &MenuLabel::ioZvpSave},
                   {"LoadZvaButton", &MenuLabel::ioZvaLoad}, {"SaveZvaButton", &MenuLabel::ioZvaSave},
                   {"SaveTemplateButton", &MenuLabel::ioZvxSave}};
    for (const auto& entry : entries) {
        QSignalSpy spy(&menu, entry.signal);
        menu.findChild<QAction*>(entry.name)->trigger();
        EXPECT_EQ(spy.size(), 1) << entry.name;
    }
    const auto fileActions = menu.findChild<QMenuBar*>()->actions().at(0)->menu()->actions();
    const std::pair<int, void (MenuLabel::*)()> fileEntries[] = {
        {0, &MenuLabel::openExperiment}, {1, &MenuLabel::saveExperiment}, {2, &MenuLabel::saveAsExperiment},
        {3, &MenuLabel::help},           {4, &MenuLabel::home},           {6, &MenuLabel::exit}};
    for (const auto& [index, signal] : fileEntries) {
        QSignalSpy spy(&menu, signal);
        fileActions.at(index)->trigger();
        EXPECT_EQ(spy.size(), 1) << fileActions.at(index)->text().toStdString();
    }
}

TEST(MenuLabel, AboutOpensItsPageAtItsSize)
{
    MenuLabel menu("FILE");
    QSize size;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        size = qobject_cast<LibOrvidGui::PopUpWidget*>(modal)->container()->size();
        qobject_cast<QDialog*>(modal)->reject();
    });
    menu.findChild<QMenuBar*>()->actions().at(0)->menu()->actions().at(5)->trigger();
    EXPECT_EQ(size, QSize(900, 850));
}

TEST(MenuLabel, PermissionsDecideTheIoEntriesOnly)
{
    const struct {
        bool analyse;
        bool templates;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.analyse) + std::to_string(c.templates));
        MenuLabel menu("FILE");
        for (const QString& name : ioEntryNames) {
            EXPECT_TRUE(menu.findChild<QAction*>(name)->isEnabled());
        }
        menu.setAnalyseActionsEnabled(c.analyse);
        menu.setTemplateActionsEnabled(c.templates);
        for (const QString& name : ioEntryNames) {
            EXPECT_EQ(menu.findChild<QAction*>(name)->isEnabled(),
                      name == "LoadZvpButton" ? c.analyse : c.templates)
                << name.toStdString();
        }
        for (const QAction* action : menu.findChild<QMenuBar*>()->actions().at(0)->menu()->actions()) {
            EXPECT_TRUE(action->isEnabled());
        }
    }
}

} // namespace
} // namespace Vostra::Gui
