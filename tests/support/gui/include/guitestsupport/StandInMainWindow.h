#pragma once

#include <QRect>
#include <QWidget>

namespace Vostra::TestSupport {

// Plays the main window's part for the widgets: on every show, move and resize it writes
// its frame into the shared background rectangle and then emits backgroundRectUpdated.
class StandInMainWindow : public QWidget {
    Q_OBJECT
public:
    explicit StandInMainWindow(QWidget* parent = nullptr);

    // Puts the window at `frame` (global coordinates) and reports it like a move would.
    void placeAt(const QRect& frame);

signals:
    void backgroundRectUpdated(QRect background_rect);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void publishFrame();
};

} // namespace Vostra::TestSupport
