#include "liborvidgui/waiting/WaitingWidget.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/popup/PopUpPlacement.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace Vostra::LibOrvidGui {

namespace {

// The disc's top-left corner lies this far left of and above the window's centre.
constexpr int centreOffset = 40;

} // namespace

WaitingWidget::WaitingWidget(QWidget* parent, bool stillImage) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Without see-through windows the disc shows on a square of the window's own colour.
    setAttribute(Qt::WA_TranslucentBackground, translucentWindowsAvailable());
    setStyleSheet(QStringLiteral(
        "background-color:white;border-radius: 29px;font-size:1px;min-width:60px;min-height:60px;"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel;
    // The style sheet makes the label the white disc; the picture sits in its middle.
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0);

    if (stillImage) {
        label->setPixmap(QPixmap(QStringLiteral(":/images/zephralreader/wait.png")));
        label->setStyleSheet(QStringLiteral("QLabel:disable{image: url(:/images/zephralreader/wait.png)}"));
    } else {
        m_movie = new QMovie(QStringLiteral(":/images/waiting.gif"), QByteArray());
        m_movie->setScaledSize(QSize(32, 32));
        label->setMovie(m_movie);
        m_movie->start();
    }

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(25);
    shadow->setColor(QColor(0, 0, 0, 180));
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
}

WaitingWidget::~WaitingWidget()
{
    delete m_movie;
}

QMovie* WaitingWidget::movie() const
{
    return m_movie;
}

void WaitingWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    move(backgroundRect().center() - QPoint(centreOffset, centreOffset));
}

} // namespace Vostra::LibOrvidGui
