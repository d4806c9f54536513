#include "screens/widgets/SimpleRosaceWidget.h"

#include "gui/pickmodes/ActionStateHoverlayFilter.h"

#include <QMessageBox>

namespace Vostra::Gui {

namespace {

const QString fullLegend = QStringLiteral(":/images/rosace_big.png");

} // namespace

SimpleRosaceWidget::SimpleRosaceWidget(QWidget* parent) : SimpleImageLabel(fullLegend, parent, QSize(-1, -1))
{
    installEventFilter(new ActionState::ActionStateHoverlayFilter(this));
}

void SimpleRosaceWidget::displayHelpPopup()
{
    QMessageBox::information(
        this, QStringLiteral("Help for SimpleRosaceWidget"),
        tr("Dotplot Legend:\n\tBlue: droplet positive only in the blue channel\n\tRed: droplet positive only in the red "
           "channel\n\tGreen: droplet positive only in the green channel\n\tCyan: droplet positive in both blue and "
           "green channels\n\tPurple: droplet positive in both blue and red channels\n\tYellow: droplet positive in "
           "both red and green channels\n\tLight grey: droplet positive in the three channels\n\tDark grey: droplet "
           "negative in the three channels."),
        QMessageBox::Ok);
}

void SimpleRosaceWidget::updateOneChannel(size_t channel)
{
    switch (channel) {
    case 0:
        setPixmap(QPixmap(QStringLiteral(":/images/Rosaces_1D_blue.png")));
        break;
    case 2:
        setPixmap(QPixmap(QStringLiteral(":/images/Rosaces_1D_green.png")));
        break;
    case 4:
        setPixmap(QPixmap(QStringLiteral(":/images/Rosaces_1D_red.png")));
        break;
    default:
        break;
    }
}

void SimpleRosaceWidget::update(size_t first_channel, size_t second_channel)
{
    if (first_channel != 0) {
        setPixmap(QPixmap(QStringLiteral(":/images/Rosaces_2D_red_green.png")));
    } else if (second_channel == 2) {
        setPixmap(QPixmap(QStringLiteral(":/images/Rosaces_2D_blue_green.png")));
    } else {
        setPixmap(QPixmap(QStringLiteral(":/images/Rosaces_2D_blue_red.png")));
    }
}

void SimpleRosaceWidget::reset()
{
    setPixmap(QPixmap(fullLegend));
}

} // namespace Vostra::Gui
