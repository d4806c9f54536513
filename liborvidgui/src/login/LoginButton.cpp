/*
 * A round button that first shows a login icon and, once a user is logged in, that user's
 * initials. Until switchLoggedMode is called, this class attaches no action to a click; button()
 * hands the button out so that others can. Afterwards a click opens a modal pop-up with the user's
 * name, full name and role.
 */
#include "liborvidgui/login/LoginButton.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/login/UserInitials.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidgui/style/Styles.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace Vostra::LibOrvidGui {

LoginButton::LoginButton(QWidget* parent) : WidgetBackgroundFixer<QWidget>(parent)
{
    setObjectName(QStringLiteral("LoginButton"));
    setStyleSheet(QStringLiteral("QWidget{background-color: transparent}"));
    setAutoFillBackground(true);
    auto* layout = Gui::createHBoxLayout(0, 0, this);

    m_button = new QPushButton(this);
    m_button->setFlat(true);
    m_button->setIcon(QIcon(QPixmap(QStringLiteral(":/images/login_out.png"))
                                .scaled(34, 34, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_button->setIconSize(QSize(34, 34));
    m_button->setFixedSize(34, 34);
    layout->addWidget(m_button);
    layout->addSpacing(10);
}

QPushButton* LoginButton::button() const
{
    return m_button;
}

void LoginButton::switchLoggedMode(LibElectronicRecords::User user)
{
    // The icon has to go, as it would otherwise be drawn beside the initials.
    m_button->setIcon(QIcon());
    // The 15px border radius in the style below is half of this size, which makes the button a
    // circle; change both together.
    m_button->setFixedSize(30, 30);
    m_button->setStyleSheet(
        QStringLiteral("QPushButton{border: 2px solid white; background-color: transparent; border-radius: 15px; "
                       ";color:white;font-weight: bold}QPushButton:hover{border: 3px solid white; background-color: ") +
        accentColor + QStringLiteral(";}QPushButton:pressed{border: 3px solid white; background-color: ") +
        lightAccentColor + QStringLiteral(";}"));
    m_button->setText(userInitials(user).toUpper());
    // Dropping the previous connection keeps a second login from opening two pop-ups, the first
    // with the old user. On the first call the connection is empty and this does nothing.
    disconnect(m_click_connection);
    // The user is captured by value, so the pop-up shows the data as it was at login.
    m_click_connection = connect(m_button, &QPushButton::clicked, this, [this, user] { displayPopup(user); });
}

void LoginButton::displayPopup(LibElectronicRecords::User user)
{
    auto* content = new QWidget;
    auto* layout = Gui::createVBoxLayout(10, 20, content);
    layout->setAlignment(Qt::AlignCenter);
    auto* form = new QFormLayout;
    form->setContentsMargins(10, 10, 10, 10);
    form->setSpacing(10);

    QLabel* title = createBoldLabel(tr("User information"));
    title->setAlignment(Qt::AlignCenter);
    // Starts from the application's default font and replaces the label's font as a whole.
    QFont titleFont;
    titleFont.setPointSize(11);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);

    layout->addStretch(1);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addStretch(1);
    layout->addLayout(form);
    layout->addStretch(2);

    form->addRow(createBoldLabel(tr("Username")), new QLabel(QString::fromStdWString(user.username)));
    form->addRow(createBoldLabel(tr("Full name")), new QLabel(QString::fromStdWString(user.fullName)));
    form->addRow(createBoldLabel(tr("Role")), new QLabel(QString::fromStdWString(user.role)));

    const std::unique_ptr<PopUpWidget> popUp(new PopUpWidget(this, content, QSize(350, 200), nullptr, true, true, true,
                                                             QStringLiteral("PopUpWidget"), backgroundRect()));
    // Blocks until the pop-up is closed; the unique_ptr then deletes it on leaving the method.
    popUp->exec();
}

} // namespace Vostra::LibOrvidGui
