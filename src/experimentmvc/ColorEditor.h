#pragma once

#include <QColor>
#include <QPushButton>

namespace Vostra::OrvidGui::Vexor {

// A push button filled with a colour; a click opens the colour dialog, and a colour
// picked there becomes the button's colour and is announced.
class ColorEditor : public QPushButton {
    Q_OBJECT
public:
    explicit ColorEditor(QWidget* parent = nullptr);

    QColor color() const { return m_color; }

signals:
    void colorChanged(QColor color);

public slots:
    // Shows the colour without announcing it.
    void setColor(QColor color);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseColor();
    // Applies a colour the user picked.
    void adoptChosenColor(const QColor& color);

    QColor m_color;
    bool m_hovered = false;
};

} // namespace Vostra::OrvidGui::Vexor
