// The string connection between the main window and the widget library's login pop-up: the
// pop-up follows the window's backgroundRectUpdated(QRect) while it is open and no longer
// afterwards.

#include "shell/mainwindow/MainWindow.h"

#include "datamodelsupport/ServiceSession.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidgui/login/LoginPopup.h"
#include "liborvidgui/popup/PopUpWidget.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::Gui {
namespace {

// A main window whose connection count to backgroundRectUpdated(QRect) can be read.
class CountedMainWindow : public MainWindow {
public:
    int followers() const { return receivers(SIGNAL(backgroundRectUpdated(QRect))); }
};

TEST(MainWindowConnectionsTest, TheLoginPopUpFollowsTheWindowOnlyWhileItIsOpen)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const auto session = TestSupport::ServiceSession::research();
    CountedMainWindow window;
    const int before = window.followers();

    QRect first;
    QRect moved;
    int whileOpen = -1;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        whileOpen = window.followers();
        emit window.backgroundRectUpdated(QRect(0, 0, 1000, 700));
        first = modal->geometry();
        emit window.backgroundRectUpdated(QRect(120, 80, 1000, 700));
        moved = modal->geometry();
        qobject_cast<LibOrvidGui::PopUpWidget*>(modal)->closeAction()->trigger();
    });
    EXPECT_FALSE(LibOrvidGui::runLoginPopup(&window, &window).has_value());

    EXPECT_EQ(whileOpen, before + 1);
    EXPECT_EQ(moved.topLeft() - first.topLeft(), QPoint(120, 80));
    EXPECT_EQ(window.followers(), before);
}

} // namespace
} // namespace Vostra::Gui
