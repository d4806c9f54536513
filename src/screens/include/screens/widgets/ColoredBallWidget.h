#pragma once
// A small filled disc of one colour, shown beside a label for a population or a channel.

#include <QColor>
#include <QWidget>

namespace Vostra::Gui {

namespace Impl {

// The disc itself: size x size, the disc inset by width / 6 + 1 pixels on every side.
class ColoredBallWidget : public QWidget {
public:
    ColoredBallWidget(QColor color, int size, QWidget* parent);

    void setColor(QColor color);
    const QColor& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace Impl

class ColoredBallWidget : public QWidget {
    Q_OBJECT

public:
    ColoredBallWidget(QColor color, int size, QWidget* parent = nullptr);

    const QColor& color() const { return m_ball->color(); }

public slots:
    // Stores the colour and repaints the disc.
    void changeColor(QColor new_color);

private:
    Impl::ColoredBallWidget* m_ball;
};

} // namespace Vostra::Gui
