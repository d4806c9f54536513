#pragma once
// A slider whose click selects the value under the mouse at once, for the heat-map scale.

#include <QSlider>

namespace Vostra::Gui::Visualization::Dotplots {

class ClickableSlider : public QSlider
{
    Q_OBJECT

public:
    ClickableSlider(Qt::Orientation orientation, QWidget* parent);

protected:
    // A press alone leaves the value where it was.
    void mousePressEvent(QMouseEvent* event) override;
    // A left-button release sets the value at the release position.
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace Vostra::Gui::Visualization::Dotplots
