#pragma once

#include <QColor>
#include <QPushButton>

namespace Vostra::LibOrvidGui {

// A small checkable button showing a dot in a channel's display colour.
class ChannelButton : public QPushButton {
    Q_OBJECT

public:
    explicit ChannelButton(const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace Vostra::LibOrvidGui
