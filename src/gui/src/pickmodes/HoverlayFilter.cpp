/*
 * Watches a widget while a pick mode is armed, frames it with an overlay and turns a mouse release
 * into a pick. State changes from the manager create, show or hide the overlay, and events from
 * the watched widget move and highlight it. Subclasses decide through accepts which widgets can be
 * picked, and through onClick and onFinish what a pick does.
 */
#include "gui/pickmodes/HoverlayFilter.h"

#include <QEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>

namespace Vostra::Gui::Hoverlay {

using ActionState::ActionStateManager;

HoverlayFilter::HoverlayFilter(QWidget* widget) : QObject(widget), m_widget(widget)
{
    m_state_connection = ActionStateManager::instance().connectStateChanged(
        [this](const boost::optional<ActionStateManager::ActionState>& state) { onStateChanged(state); });
}

HoverlayFilter::~HoverlayFilter()
{
    // The overlay goes with its widget instead of staying behind as a hidden child of the
    // parent.
    delete m_overlay.data();
}

void HoverlayFilter::onClick(QObject* /*widget*/, bool /*left*/) {}

bool HoverlayFilter::accepts(QObject* /*widget*/)
{
    return true;
}

void HoverlayFilter::onFinish() {}

void HoverlayFilter::onStateChanged(const boost::optional<ActionStateManager::ActionState>& state)
{
    m_armed = state.has_value();
    if (m_overlay) {
        m_overlay->hide();
    }
    if (!m_armed || !m_widget) {
        return;
    }
    QWidget* parent = m_widget->parentWidget();
    if (!m_overlay) {
        // The overlay is a sibling of the watched widget, so both share one coordinate system and
        // the widget's geometry can be used unchanged.
        m_overlay = new Hoverlay(parent);
    } else if (m_overlay->parentWidget() != parent) {
        m_overlay->setParent(parent, m_overlay->windowFlags());
    }
    m_overlay->unhighlight();
    followWatchedWidget();
    // Raised last, since siblings added later would otherwise cover the frame.
    m_overlay->raise();
}

void HoverlayFilter::followWatchedWidget()
{
    if (!m_overlay || !m_widget) {
        return;
    }
    // isHidden looks at the widget's own state and not at its ancestors; an overlay under a hidden
    // parent is not visible anyway.
    m_overlay->setGeometry(m_widget->geometry());
    // A frame only where its widget is shown.
    m_overlay->setVisible(m_armed && !m_widget->isHidden());
}

bool HoverlayFilter::eventFilter(QObject* object, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (object->isWidgetType()) {
        if ((type == QEvent::Enter || type == QEvent::GraphicsSceneHoverEnter) && accepts(object)) {
            if (m_overlay) {
                m_overlay->highlight();
            }
            // Hover and geometry events are only observed, so the widget still receives them.
            return false;
        }
        if (type == QEvent::Leave) {
            if (m_overlay) {
                m_overlay->unhighlight();
            }
            return false;
        }
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) {
            if (object == m_widget) {
                followWatchedWidget();
            }
            return false;
        }
    }
    switch (type) {
    case QEvent::MouseButtonPress:
        // The press is swallowed too, or a button would go down without ever seeing its release.
        return accepts(object);
    case QEvent::MouseButtonRelease:
        if (!accepts(object)) {
            return false;
        }
        clickStep(object, static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
        return true;
    case QEvent::GraphicsSceneMouseRelease:
        // A release inside a graphics scene counts as a pick of the watched widget, not of the
        // scene object that received the event.
        if (!m_widget || !accepts(m_widget)) {
            return false;
        }
        clickStep(m_widget, static_cast<QGraphicsSceneMouseEvent*>(event)->button() == Qt::LeftButton);
        return true;
    default:
        return false;
    }
}

void HoverlayFilter::pickFromWindow(QObject* widget, bool left)
{
    if (accepts(widget)) {
        clickStep(widget, left);
        return;
    }
    // A click on something that cannot be picked ends the pick.
    onFinish();
    if (m_overlay) {
        m_overlay->hide();
    }
}

void HoverlayFilter::clickStep(QObject* widget, bool left)
{
    // The picked widget's slot may close its page and take this filter with it.
    const QPointer<HoverlayFilter> self(this);
    // Another button skips onClick but still reaches onFinish, so a right click cancels the mode.
    if (left) {
        onClick(widget, true);
    }
    if (!self) {
        return;
    }
    onFinish();
    // onFinish is virtual and may also destroy the filter, hence the second check.
    if (self && m_overlay) {
        m_overlay->hide();
    }
}

} // namespace Vostra::Gui::Hoverlay
