#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QAction;

namespace Vostra::LibOrvidGui {

// The frame of every dialog: a frameless, translucent dialog lying over the whole main
// window, darkening it with a shade, with its content in a white frame of fixed size and a
// drop shadow, centred. Shown with exec(). A movable pop-up's frame can be dragged.
// Where windows cannot be see-through the window is the white frame inside a coloured border
// of its own, so that it stands out from the window behind it.
class PopUpWidget : public QDialog {
    Q_OBJECT
public:
    // `content` and `bottomWidget` may be null; `size` is the white frame's. A null or empty
    // `geometry` leaves the pop-up at its natural size, centred over its parent.
    PopUpWidget(QWidget* parent, QWidget* content, QSize size, QWidget* bottomWidget, bool modal,
                bool withCloseButton, bool centered, const QString& objectName, const QRect& geometry);
    // Centred content, object name "PopUpWidget", and the "Close" tool bar unless modal.
    PopUpWidget(QWidget* parent, QWidget* content, QSize size, QWidget* bottomWidget, bool modal,
                const QRect& geometry);

    // Takes the shade away, leaving the window behind fully visible; a pop-up that is only its
    // frame keeps its border.
    void removeBackgroundShade();
    void setMovable(bool movable);
    // A dismissible pop-up, modal or not, also closes on Escape and on a press outside its
    // frame. It is a pop-up window, so that such a press reaches it even when it covers only
    // its frame; call before showing it.
    void setDismissible(bool dismissible);

    // The "Close" action of the frame's tool bar; null without a tool bar.
    QAction* closeAction() const;
    // The white frame and the content inside it.
    QWidget* container() const;
    QWidget* content() const;

public slots:
    // While deactivated, neither Escape, the "Close" action nor close() closes the pop-up.
    void deactivateCloseButton();
    void activateCloseButton();
    void updateBackgroundRect(QRect background_rect);
    void updateBackgroundRect();
    // Replaces the white frame's sheet, which may draw a border image; before or while shown.
    void setContainerStylesheet(QString style);
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeOver(const QRect& area);
    // The shade, or the border of a pop-up that is only its frame, and the frame's shadow,
    // drawn only where windows are see-through.
    void applyWindowLook();

    bool frameOnly() const;
    bool pressedOutsideFrame(const QMouseEvent& event) const;

    bool m_movable = false;
    bool m_dismissible = false;
    QWidget* m_content = nullptr;
    QWidget* m_container = nullptr;
    QWidget* m_shade = nullptr;
    QAction* m_close_action = nullptr;
    bool m_close_enabled = true;
    QPoint m_press_position;
    QPoint m_drag_start;
    QPoint m_drag_target;
    QRect m_container_rect;
    bool m_dragging = false;
    bool m_modal = false;
    bool m_shaded = true;
};

} // namespace Vostra::LibOrvidGui
