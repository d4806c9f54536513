#include "guitestsupport/LoginAnswer.h"

#include "guitestsupport/ModalWatcher.h"

#include "liborvidgui/popup/PopUpWidget.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace Vostra::TestSupport {

void answerNextLogin(const QString& user, const std::wstring& password, std::function<void(QWidget*)> then)
{
    whenModalOpens([=](QWidget* modal) {
        if (then) {
            whenModalOpens(then);
        }
        if (user.isEmpty()) {
            qobject_cast<LibOrvidGui::PopUpWidget*>(modal)->closeAction()->trigger();
            return;
        }
        modal->findChild<QLineEdit*>("username_edit")->setText(user);
        modal->findChild<QLineEdit*>("password_edit")->setText(QString::fromStdWString(password));
        QTest::mouseClick(modal->findChild<QPushButton*>("ok_button"), Qt::LeftButton);
    });
}

} // namespace Vostra::TestSupport
