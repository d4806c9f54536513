#include "guitestsupport/StandInMainWindow.h"

#include "liborvidgui/BackgroundRect.h"

namespace Vostra::TestSupport {

StandInMainWindow::StandInMainWindow(QWidget* parent) : QWidget(parent) {}

void StandInMainWindow::placeAt(const QRect& frame)
{
    setGeometry(frame);
    publishFrame();
}

void StandInMainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    publishFrame();
}

void StandInMainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    publishFrame();
}

void StandInMainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    publishFrame();
}

void StandInMainWindow::publishFrame()
{
    LibOrvidGui::backgroundRect() = frameGeometry();
    emit backgroundRectUpdated(LibOrvidGui::backgroundRect());
}

} // namespace Vostra::TestSupport
