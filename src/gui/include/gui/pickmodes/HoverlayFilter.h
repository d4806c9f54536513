#pragma once
// The event filter of a pickable widget: while a pick mode is armed it keeps a frame over
// the widget, tints it under the mouse, and turns a click on it into a pick.

#include "gui/pickmodes/ActionStateManager.h"
#include "gui/pickmodes/Hoverlay.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <boost/signals2/connection.hpp>

namespace Vostra::Gui::Hoverlay {

// A child of the watched widget; the widget installs it with installEventFilter (on itself
// and, for a graphics view, on its scene too). Each filter keeps one overlay, a child of
// the watched widget's parent, made at the first arming and shown or hidden at every later
// one, so that overlays do not pile up over a day of picks.
class HoverlayFilter : public QObject {
public:
    explicit HoverlayFilter(QWidget* widget);
    ~HoverlayFilter() override;

    bool eventFilter(QObject* object, QEvent* event) override;

    // A press in a window that the widget embeds, which this filter does not see (the 3-D
    // scene): the click when the widget takes part in the pick; the mode ends in every case.
    void pickFromWindow(QObject* widget, bool left);

    // Null until a mode is first armed.
    Hoverlay* overlay() const { return m_overlay; }

protected:
    // A release on an accepted widget; `left` for the left button.
    virtual void onClick(QObject* widget, bool left);
    // Whether the widget takes part in the current pick.
    virtual bool accepts(QObject* widget);
    // After the click.
    virtual void onFinish();

private:
    void onStateChanged(const boost::optional<ActionState::ActionStateManager::ActionState>& state);
    void clickStep(QObject* widget, bool left);
    void followWatchedWidget();

    QPointer<QWidget> m_widget;
    QPointer<Hoverlay> m_overlay;
    bool m_armed = false;
    boost::signals2::scoped_connection m_state_connection;
};

} // namespace Vostra::Gui::Hoverlay
