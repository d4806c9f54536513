#pragma once

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"

#include "libelectronicrecords/User.h"

#include <QMetaObject>
#include <QWidget>

class QPushButton;

namespace Vostra::LibOrvidGui {

// The round button of the main window's top bar: a login icon until a user is logged in,
// then the user's initials; a click then shows the user's name, full name and role.
class LoginButton : public WidgetBackgroundFixer<QWidget> {
    Q_OBJECT
public:
    explicit LoginButton(QWidget* parent);

    QPushButton* button() const;

public slots:
    // Shows `user`'s initials; a click opens that user's information (the latest call's).
    void switchLoggedMode(LibElectronicRecords::User user);

private slots:
    void displayPopup(LibElectronicRecords::User user);

private:
    QPushButton* m_button;
    QMetaObject::Connection m_click_connection;
};

} // namespace Vostra::LibOrvidGui
