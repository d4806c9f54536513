#pragma once
// The frame drawn over a pickable widget while a pick mode is armed, tinted while the
// mouse is over a widget that takes the mode.

#include <QWidget>

namespace Vostra::Gui::Hoverlay {

// Lets every mouse event through to the widget below.
class Hoverlay : public QWidget {
public:
    explicit Hoverlay(QWidget* parent);

    // Frame and tint.
    void highlight();
    // Frame only.
    void unhighlight();
    bool isHighlighted() const { return !m_frame_only; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_frame_only = true;
};

} // namespace Vostra::Gui::Hoverlay
