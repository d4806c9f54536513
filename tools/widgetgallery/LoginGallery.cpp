/*
 * Pictures the login button in both of its states, the user information it opens, and the login
 * pop-up. Each button sits in its own small bar, so logging one in leaves the other picture
 * unaffected. The shared background rectangle is set first, since the window and the pop-up take
 * their geometry from it.
 */
#include "GalleryAreas.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/login/LoginButton.h"
#include "liborvidgui/login/LoginPopup.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/style/Palette.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace Vostra::WidgetGallery {

using namespace LibOrvidGui;

namespace {

// A strip of the main window's top bar holding a login button.
QWidget* topBar(LoginButton*& button)
{
    // The caller owns the returned bar. The button handed out through the reference is a child of
    // the bar and is valid only as long as the bar lives.
    auto* bar = new QWidget;
    bar->setStyleSheet(QStringLiteral("background-color: ") + darkThemeColor);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(bar);
    row->addStretch(1);
    button = new LoginButton(bar);
    button->setStyleSheet(QStringLiteral("background-color: ") + darkThemeColor);
    row->addWidget(button);
    bar->resize(160, 54);
    return bar;
}

} // namespace

void addLogin(Gallery& gallery)
{
    // backgroundRect() gives access to one shared rectangle, so this assignment stays in force
    // after the function returns.
    backgroundRect() = QRect(0, 0, 800, 600);

    LoginButton* loggedOut = nullptr;
    const std::unique_ptr<QWidget> outBar(topBar(loggedOut));
    gallery.save(outBar.get(), QStringLiteral("login_button_logged_out"));

    LoginButton* loggedIn = nullptr;
    const std::unique_ptr<QWidget> inBar(topBar(loggedIn));
    LibElectronicRecords::User user;
    user.username = L"amartin";
    user.fullName = L"Anna Martin";
    user.role = L"Laboratory Manager";
    loggedIn->switchLoggedMode(user);
    gallery.save(inBar.get(), QStringLiteral("login_button_logged_in"));
    // The click blocks while the user information is open; saveModal() takes the picture meanwhile
    // and then closes it.
    gallery.saveModal(QStringLiteral("login_user_information"), [&] { loggedIn->button()->click(); });

    QWidget window;
    window.setGeometry(backgroundRect());
    auto* form = new LoginPopup(QStringLiteral("amartin"), &window);
    PopUpWidget popUp(&window, form, QSize(450, 300), nullptr, true, true, true, QStringLiteral("LoginPopupWidget"),
                      backgroundRect());
    // This pop-up is built here and never run with exec(), so plain save() can show it.
    gallery.save(&popUp, QStringLiteral("login_popup"));
}

} // namespace Vostra::WidgetGallery
