/*
 * Checks how the comment editor writes to the experiment when it loses the focus. Each test builds
 * a panel over its own data set, edits the text, sends a focus-out event and then compares the
 * stored comment, the modified flag and the audit trail. The logged-in user matters: a panel may
 * be disabled for lack of permission, and an entry refused by the records must undo the edit.
 * Tests therefore set up the login before they act on the panel.
 */
#include "screens/widgets/CommentWidget.h"

#include "PopUpAnswer.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "datamodelsupport/ServiceSession.h"
#include "guitestsupport/StandInMainWindow.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;

// A panel over a data set holding a two-chamber experiment with `comment`, not modified.
class CommentPanel {
public:
    // The modified flag is cleared after the experiment is set, so a later isModified() reflects
    // the edits of the test. updateValues() then brings the stored comment into the editor.
    // Passing 0 chambers gives the experiment for which nothing may be written.
    explicit CommentPanel(const std::wstring& comment, std::size_t chambers = 2)
    {
        auto experiment = TestSupport::experimentWithChambers({0, 1}, chambers);
        experiment.setComment(comment);
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        dataSet.setModified(false);
        window.placeAt(QRect(100, 80, 700, 500));
        panel = new CommentWidget(&dataSet, &window);
        panel->updateValues();
        window.show();
        editor = panel->findChild<QTextEdit*>(QStringLiteral("comment_editor"));
    }

    // The editor loses the keyboard focus.
    void leave()
    {
        // The event is sent straight to the editor and handled before sendEvent() returns, so the
        // result can be checked at once and does not depend on which window the desktop has made
        // active.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(editor, &out);
    }

    std::vector<std::wstring> entries() const
    {
        std::vector<std::wstring> messages;
        for (const auto& entry : dataSet.experiment().auditTrail()) {
            messages.push_back(entry.message);
        }
        return messages;
    }

    // The order of these members matters. The window owns the panel as its child and is destroyed
    // before the data set that the panel points to.
    ExperimentDataSet dataSet;
    TestSupport::StandInMainWindow window;
    CommentWidget* panel;
    QTextEdit* editor;
};

class CommentWidgetTest : public ::testing::Test {
protected:
    // Built anew for each test with nobody logged in, so a test that needs a user must log one in
    // itself.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
};

TEST_F(CommentWidgetTest, ShowsTheCommentUnderItsLabel)
{
    session.loginWithAllPermissions(L"admin");
    CommentPanel comment(L"Plate 7, second run");
    ASSERT_NE(comment.editor, nullptr);
    EXPECT_EQ(comment.editor->toPlainText(), QStringLiteral("Plate 7, second run"));
    EXPECT_FALSE(comment.editor->isReadOnly());
    auto* label = comment.panel->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Comment"));
    comment.panel->setReadOnly(true);
    EXPECT_TRUE(comment.editor->isReadOnly());

    // The English catalogue names the label in the plural.
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    QCoreApplication::installTranslator(&catalogue);
    // A second widget is needed because the label text is looked up at construction, here while
    // the catalogue is installed.
    const CommentWidget translated(&comment.dataSet);
    QCoreApplication::removeTranslator(&catalogue);
    EXPECT_EQ(translated.findChild<QLabel*>()->text(), QStringLiteral("Comments"));
}

TEST_F(CommentWidgetTest, LeavingAChangedTextStoresItWithOneEntry)
{
    session.loginWithAllPermissions(L"admin");
    // Clearing is a case of its own: an empty text is a change like any other, is stored, and gets
    // an entry that ends right after the colon and space.
    const struct {
        const char* name;
        std::wstring before;
        std::function<void(QTextEdit*)> edit;
        std::wstring after;
    } cases[] = {
        {"typed", L"", [](QTextEdit* e) { QTest::keyClicks(e, QStringLiteral("abc")); }, L"abc"},
        {"cleared", L"old", [](QTextEdit* e) { e->clear(); }, L""},
    };
    for (const auto& c : cases) {
        CommentPanel comment(c.before);
        // The spy is created after the panel is filled, so the single expected signal is the one
        // sent when the comment is stored.
        QSignalSpy names(&comment.dataSet, &ExperimentDataSet::experimentNameChanged);
        c.edit(comment.editor);
        comment.leave();
        EXPECT_EQ(comment.dataSet.experiment().comment(), c.after) << c.name;
        EXPECT_TRUE(comment.dataSet.isModified()) << c.name;
        EXPECT_EQ(names.count(), 1) << c.name;
        EXPECT_EQ(comment.entries(), std::vector<std::wstring>{L"Experiment comment has been updated: " + c.after})
            << c.name;
        // Leaving again without a change adds nothing.
        comment.leave();
        EXPECT_EQ(comment.entries().size(), 1u) << c.name;
    }
}

TEST_F(CommentWidgetTest, NoChangeOrNoChamberWritesNothing)
{
    session.loginWithAllPermissions(L"admin");
    CommentPanel unchanged(L"same");
    unchanged.leave();
    // Typing a letter and deleting it again leaves the text as it was. The comparison must be made
    // on the text itself, since the editor has been edited in between.
    QTest::keyClicks(unchanged.editor, QStringLiteral("x"));
    QTest::keyClick(unchanged.editor, Qt::Key_Backspace);
    unchanged.leave();
    EXPECT_EQ(unchanged.entries(), std::vector<std::wstring>{});
    EXPECT_FALSE(unchanged.dataSet.isModified());

    // With no chambers even a real change of the text is dropped, without an entry and without a
    // stored comment.
    CommentPanel empty(L"", 0);
    QTest::keyClicks(empty.editor, QStringLiteral("abc"));
    empty.leave();
    EXPECT_EQ(empty.entries(), std::vector<std::wstring>{});
    EXPECT_EQ(empty.dataSet.experiment().comment(), L"");
}

TEST_F(CommentWidgetTest, TheEditorNeedsThePermissionToAnalyse)
{
    session.loginWithoutPermissions(L"reader");
    CommentPanel comment(L"old");
    comment.panel->checkPermissions();
    EXPECT_FALSE(comment.editor->isEnabled());

    // The panel is asked to check again after the change of user, and the same editor must then
    // become enabled.
    session.loginWithAllPermissions(L"admin");
    comment.panel->checkPermissions();
    EXPECT_TRUE(comment.editor->isEnabled());
}

TEST_F(CommentWidgetTest, ARefusedEntryIsShownAndKeepsTheOldComment)
{
    // Nobody is logged in: the records refuse every entry.
    CommentPanel comment(L"old");
    QTest::keyClicks(comment.editor, QStringLiteral(" and new"));
    QString shown;
    // Must be armed before leave(), because the message is modal and leave() does not return until
    // it is closed. The text is collected by reference, so `shown` has to live until then.
    readAndAcceptNextMessage(shown);
    comment.leave();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Unable to write the audit trail entry: "))) << shown.toStdString();
    EXPECT_EQ(comment.dataSet.experiment().comment(), L"old");
    // The editor goes back to the stored text too, so the refused edit is not left on display as
    // if it had been saved.
    EXPECT_EQ(comment.editor->toPlainText(), QStringLiteral("old"));
    EXPECT_FALSE(comment.dataSet.isModified());
}

} // namespace
} // namespace Vostra::Gui
