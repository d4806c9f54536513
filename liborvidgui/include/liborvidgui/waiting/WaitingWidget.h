#pragma once

#include <QWidget>

class QMovie;

namespace Vostra::LibOrvidGui {

// The white disc with a spinning animation shown over the middle of the main window while a
// long task runs. Every showing centres it on the shared background rectangle.
class WaitingWidget : public QWidget {
    Q_OBJECT
public:
    // `stillImage` shows a still picture instead of the animation.
    WaitingWidget(QWidget* parent, bool stillImage);
    ~WaitingWidget() override;

    // The animation; null in the still form. It runs from construction on, hidden or not.
    QMovie* movie() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QMovie* m_movie = nullptr;
};

} // namespace Vostra::LibOrvidGui
