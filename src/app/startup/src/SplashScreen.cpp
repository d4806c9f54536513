/*
 * Paints the splash picture in memory and puts it on a frameless splash window. Both steps use
 * pixmaps, so the application object must exist first. The caller owns the window and decides when
 * it closes.
 */
#include "app/SplashScreen.h"

#include "gui/about/ApplicationInformation.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QSplashScreen>

namespace Vostra::Gui {

QPixmap composeSplashPicture()
{
    QPixmap picture = QPixmap(QStringLiteral(":/images/splash_screen_zephral_vexor.png"))
                          .scaled(1024, 768, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(60, 60, 80)));
    // The box is centred and then shifted down for each text. In a picture 768 high it starts at
    // 334, so the two lines are centred at 484 and 514.
    const QRect textBox((picture.width() - 400) / 2, (picture.height() - 100) / 2, 400, 100);

    painter.setFont(QFont(QStringLiteral("Verdana"), 18, 81, false));
    painter.drawText(textBox.translated(0, 100), Qt::AlignCenter,
                     QString::fromStdWString(getApplicationInfo().displayName));
    painter.setFont(QFont(QStringLiteral("Verdana"), 17, 50));
    painter.drawText(textBox.translated(0, 130), Qt::AlignCenter, QStringLiteral("for the orvid\u00AE system"));

    const QPixmap logo = QPixmap(QStringLiteral(":/images/logo-vostra-petit.png"))
                             .scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The logo is at most 128 high, which leaves at least 22 pixels below it.
    painter.drawPixmap(picture.width() / 2 - logo.width() / 2, picture.height() - 150, logo);
    // The painter must let go of the picture before it is returned.
    painter.end();
    return picture;
}

std::unique_ptr<QSplashScreen> showSplashScreen()
{
    auto splash = std::make_unique<QSplashScreen>(composeSplashPicture());
    // Changing the flags hides a window, so this comes before show().
    splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->show();
    return splash;
}

} // namespace Vostra::Gui
