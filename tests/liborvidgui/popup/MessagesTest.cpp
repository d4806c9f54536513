/*
 * Opens the modal message pop-ups and answers them from within. Each test registers a callback
 * with whenModalOpens before it calls the message function, since that call returns only once the
 * pop-up has been answered. The callback copies sizes, geometry or texts into locals of the test
 * and then clicks, triggers or types the answer; the checks after the call read those copies. The
 * window of the fixture supplies the rectangle that the pop-ups with a parent are expected to
 * cover.
 */
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/popup/PopUpWidget.h"

#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/StandInMainWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace Vostra::LibOrvidGui {
namespace {

using TestSupport::whenModalOpens;

class PopUpMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.placeAt(QRect(100, 80, 900, 700));
        window.show();
    }

    TestSupport::StandInMainWindow window;
};

// Compares the whole caption, case included, and returns the first match or nullptr. The callers
// click the result directly, so the caption they pass has to be exactly the one on the button.
QPushButton* buttonWithText(QWidget* popUp, const QString& text)
{
    for (auto* button : popUp->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// One way of leaving the question and the number it must return. The close action and Escape give
// the same number as the Cancel button, 0x400000, even when no Cancel button was asked for.
struct QuestionCase {
    const char* name;
    bool withCancel;
    std::function<void(PopUpWidget*)> answer;
    int expected;
};

TEST_F(PopUpMessages, QuestionAnswers)
{
    const QuestionCase cases[] = {
        {"first button", false, [](PopUpWidget* p) { buttonWithText(p, QStringLiteral("Open"))->click(); }, 0x4000},
        {"second button", true, [](PopUpWidget* p) { buttonWithText(p, QStringLiteral("Add"))->click(); }, 0x10000},
        {"cancel button", true, [](PopUpWidget* p) { buttonWithText(p, QStringLiteral("Cancel"))->click(); },
         0x400000},
        {"close action", false, [](PopUpWidget* p) { p->closeAction()->trigger(); }, 0x400000},
        {"escape", false, [](PopUpWidget* p) { QTest::keyClick(p, Qt::Key_Escape); }, 0x400000},
        {"escape with cancel", true, [](PopUpWidget* p) { QTest::keyClick(p, Qt::Key_Escape); }, 0x400000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int buttons = 0;
        QSize frame;
        QRect geometry;
        whenModalOpens([&](QWidget* modal) {
            auto* popUp = qobject_cast<PopUpWidget*>(modal);
            // A failed ASSERT returns from this lambda only, not from the test, which is also why
            // the lambda must return void.
            ASSERT_NE(popUp, nullptr);
            buttons = popUp->findChildren<QPushButton*>().size();
            frame = popUp->container()->size();
            geometry = popUp->geometry();
            c.answer(popUp);
        });
        const int answer = askQuestion(&window, QStringLiteral("Open the file or add it?"), c.withCancel,
                                       QStringLiteral("Open"), QStringLiteral("Add"), QString(), QPixmap());
        EXPECT_EQ(answer, c.expected);
        // Two answers, and Cancel makes three; the close bar must not add a QPushButton of its
        // own.
        EXPECT_EQ(buttons, c.withCancel ? 3 : 2);
        EXPECT_EQ(frame, QSize(450, 220));
        EXPECT_EQ(geometry, window.frameGeometry());
    }
}

TEST_F(PopUpMessages, MessageFrameGrowsForTextWiderThanANewLabel)
{
    const QString shortText = QStringLiteral("Saved.");
    const QString longText = QString(QStringLiteral("The experiment could not be read. ")).repeated(8);
    // Guards the premise of the second case: 8 repeats of 34 characters must be wider than 640 in
    // the default font, or the taller frame of 250 would not be put to the test.
    ASSERT_GT(QFontMetricsF(QFont()).boundingRect(longText).width(), 640);
    for (const auto& [text, height] : {std::pair{shortText, 200}, std::pair{longText, 250}}) {
        QSize frame;
        QRect geometry;
        whenModalOpens([&, text = text](QWidget* modal) {
            auto* popUp = qobject_cast<PopUpWidget*>(modal);
            ASSERT_NE(popUp, nullptr);
            frame = popUp->container()->size();
            geometry = popUp->geometry();
            buttonWithText(popUp, QStringLiteral("OK"))->click();
        });
        showErrorMessage(&window, text, QString());
        EXPECT_EQ(frame, QSize(360, height));
        EXPECT_EQ(geometry, window.frameGeometry());
    }
}

TEST_F(PopUpMessages, StartupErrorCoversThePrimaryScreen)
{
    QRect geometry;
    whenModalOpens([&](QWidget* modal) {
        geometry = modal->geometry();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // Without a parent the pop-up goes by the screen. The last check rules out that it took the
    // background rectangle instead, which would mean the main window was used.
    showStartupErrorMessage(nullptr, QStringLiteral("No user service"), QString());
    EXPECT_EQ(geometry, QGuiApplication::primaryScreen()->geometry());
    EXPECT_NE(geometry, backgroundRect());
}

TEST_F(PopUpMessages, SuccessAndNoExperimentMessagesCloseWithOk)
{
    // Collects the text of every label in the pop-up, so the comparison also fails if another
    // label shows something besides the message.
    QString shownText;
    whenModalOpens([&](QWidget* modal) {
        for (auto* label : modal->findChildren<QLabel*>()) {
            shownText += label->text();
        }
        buttonWithText(modal, QStringLiteral("OK"))->click();
    });
    showNoExperimentMessage(&window, QString());
    EXPECT_EQ(shownText, QStringLiteral("Please load an experiment to use this feature."));

    bool shown = false;
    whenModalOpens([&](QWidget* modal) {
        shown = true;
        buttonWithText(modal, QStringLiteral("OK"))->click();
    });
    showSuccessMessage(&window, QStringLiteral("Report written"), QString());
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace Vostra::LibOrvidGui
