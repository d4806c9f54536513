#include "ShellGallery.h"

#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "gui/pickmodes/ActionStateManager.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QRandomGenerator>

namespace Vostra::ShellGallery {

namespace {

// A dot plot as the pick modes see it: it offers the help slot and draws a few dots.
class PickablePlot : public QWidget {
    Q_OBJECT
public:
    explicit PickablePlot(QWidget* parent) : QWidget(parent)
    {
        installEventFilter(new Gui::ActionState::ActionStateHoverlayFilter(this));
    }

public slots:
    void displayHelpPopup() {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor("#8a8a8a"));
        painter.drawLine(30, height() - 25, width() - 10, height() - 25);
        painter.drawLine(30, 10, 30, height() - 25);
        QRandomGenerator dots(7);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 300; ++i) {
            const bool positive = i % 4 == 0;
            const double x = 60 + (positive ? 120 : 0) + dots.bounded(50.0);
            const double y = height() - 60 - (positive ? 80 : 0) - dots.bounded(40.0);
            painter.setBrush(QColor(positive ? "#67B32E" : "#4B4F5D"));
            painter.drawEllipse(QPointF(x, y), 2, 2);
        }
    }
};

} // namespace

void addPickModes(Gallery& gallery)
{
    using Gui::ActionState::ActionStateManager;
    QWidget page;
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(QColor("#f2f2f2")));
    auto* layout = new QHBoxLayout(&page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    auto* hovered = new PickablePlot(&page);
    layout->addWidget(hovered);
    layout->addWidget(new PickablePlot(&page));
    page.resize(640, 280);
    page.show();
    QApplication::processEvents();

    ActionStateManager::instance().setState(ActionStateManager::DisplayHelp);
    gallery.save(&page, QStringLiteral("pick_mode_framed"));
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), hovered->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(hovered, &enter);
    gallery.save(&page, QStringLiteral("pick_mode_framed_and_tinted"));
    ActionStateManager::instance().reset();
    gallery.save(&page, QStringLiteral("pick_mode_ended"));
}

} // namespace Vostra::ShellGallery

#include "PickModesGallery.moc"
