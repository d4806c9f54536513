#include "liborvidgui/popup/PopUpWidget.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/effects/CachedDropShadowEffect.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/popup/PopUpPlacement.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace Vostra::LibOrvidGui {

namespace {

// Horizontal distance the pointer must travel before a drag moves the outline.
constexpr int dragThreshold = 10;

const QString shadeStyle = QStringLiteral("QWidget {background-color: rgba(0, 0, 0, 0.33); padding: 0;margin:0;}");
const QString noShadeStyle = QStringLiteral("QWidget {background-color: rgba(0, 0, 0, 0); padding: 0;margin:0;}");
// The border around a pop-up that is only its frame: the window behind shows no shade, and
// its own colours are often as light as the frame's.
constexpr int frameOnlyBorder = 2;
const QString frameOnlyBorderStyle = QStringLiteral("QWidget {background-color: #395A83; padding: 0;margin:0;}");

} // namespace

PopUpWidget::PopUpWidget(QWidget* parent, QWidget* content, QSize size, QWidget* bottomWidget, bool modal,
                         bool withCloseButton, bool centered, const QString& objectName, const QRect& geometry)
    : QDialog(parent), m_modal(modal)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Without see-through windows the pop-up shrinks to its frame (see popUpGeometry).
    setAttribute(Qt::WA_TranslucentBackground, translucentWindowsAvailable());
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget { background-color: transparent; padding: 0;margin:0;}"));
    auto* layout = Gui::createVBoxLayout(0, 0, this);

    m_shade = new QWidget(this);
    m_shade->setGeometry(backgroundRect());
    m_shade->setAutoFillBackground(true);
    m_shade->setStyleSheet(shadeStyle);
    auto* shadeLayout = Gui::createVBoxLayout(0, 0, m_shade);
    layout->addWidget(m_shade, 0);

    m_container = new QWidget(m_shade);
    m_container->setAttribute(Qt::WA_TranslucentBackground, false);
    m_container->setFixedSize(size);
    m_container->setAutoFillBackground(true);
    m_container->setStyleSheet(QStringLiteral("QWidget { background-color: white; padding: 0;margin:0;}"));
    // Blurred once: the content's repaints (a progress bar's) would otherwise blur the frame
    // again each time.
    m_container->setGraphicsEffect(new CachedDropShadowEffect(80, QColor(0, 0, 0, 120), QPointF(10, 10), m_container));
    shadeLayout->addWidget(m_container, 0, Qt::AlignCenter);
    applyWindowLook();

    auto* containerLayout = Gui::createVBoxLayout(0, 0, m_container);
    if (withCloseButton) {
        auto* toolBar = new QToolBar(m_container);
        toolBar->setStyleSheet(QStringLiteral("padding: 0;margin:0;background-color:white;"));
        m_close_action = toolBar->addAction(QIcon(QStringLiteral(":/images/close.png")), tr("Close"));
        connect(m_close_action, &QAction::triggered, this, &QWidget::close);
        containerLayout->addWidget(toolBar, 0, Qt::AlignRight | Qt::AlignTop);
    }
    if (centered) {
        containerLayout->addStretch(0);
    }
    m_content = content != nullptr ? content : new QWidget;
    m_content->setAutoFillBackground(true);
    containerLayout->addWidget(m_content, centered ? 0 : 1);
    if (bottomWidget != nullptr) {
        auto* bottomLayout = Gui::createVBoxLayout(10, 0, nullptr);
        bottomLayout->addStretch(1);
        bottomLayout->addWidget(bottomWidget, 1);
        bottomLayout->addStretch(1);
        containerLayout->addLayout(bottomLayout);
    }
    if (centered) {
        containerLayout->addStretch(0);
    }

    setObjectName(objectName);
    setModal(modal);
    if (geometry.isValid()) {
        placeOver(geometry);
    }
}

PopUpWidget::PopUpWidget(QWidget* parent, QWidget* content, QSize size, QWidget* bottomWidget, bool modal,
                         const QRect& geometry)
    : PopUpWidget(parent, content, size, bottomWidget, modal, !modal, true, QStringLiteral("PopUpWidget"), geometry)
{
}

void PopUpWidget::removeBackgroundShade()
{
    m_shaded = false;
    applyWindowLook();
}

void PopUpWidget::applyWindowLook()
{
    // A sheet replaced before the widget is first polished keeps the rules of the one it
    // replaces: polish first, so that the new sheet is applied.
    // A new sheet polishes the whole content again: set only when it changes.
    m_shade->ensurePolished();
    const bool see_through = !frameOnly();
    const QString& sheet = !see_through ? frameOnlyBorderStyle : m_shaded ? shadeStyle : noShadeStyle;
    if (m_shade->styleSheet() != sheet) {
        m_shade->setStyleSheet(sheet);
    }
    const int border = see_through ? 0 : frameOnlyBorder;
    m_shade->layout()->setContentsMargins(border, border, border, border);
    if (auto* shadow = m_container->graphicsEffect()) {
        shadow->setEnabled(see_through);
    }
}

void PopUpWidget::setMovable(bool movable)
{
    m_movable = movable;
}

void PopUpWidget::setDismissible(bool dismissible)
{
    m_dismissible = dismissible;
    // New flags make a new window, which keeps its place over the main window.
    const QRect placed = geometry();
    setWindowFlags((dismissible ? Qt::Popup : Qt::Dialog) | Qt::FramelessWindowHint);
    setGeometry(placed);
}

bool PopUpWidget::frameOnly() const
{
    return !testAttribute(Qt::WA_TranslucentBackground);
}

bool PopUpWidget::pressedOutsideFrame(const QMouseEvent& event) const
{
    const QRect globalFrame(m_container->mapToGlobal(QPoint(0, 0)), m_container->size());
    return !globalFrame.contains(event.globalPos());
}

QAction* PopUpWidget::closeAction() const
{
    return m_close_action;
}

QWidget* PopUpWidget::container() const
{
    return m_container;
}

QWidget* PopUpWidget::content() const
{
    return m_content;
}

void PopUpWidget::deactivateCloseButton()
{
    m_close_enabled = false;
    if (m_close_action != nullptr) {
        m_close_action->setEnabled(false);
    }
}

void PopUpWidget::activateCloseButton()
{
    m_close_enabled = true;
    if (m_close_action != nullptr) {
        m_close_action->setEnabled(true);
    }
}

void PopUpWidget::updateBackgroundRect(QRect background_rect)
{
    placeOver(background_rect);
}

void PopUpWidget::updateBackgroundRect()
{
    placeOver(backgroundRect());
}

void PopUpWidget::placeOver(const QRect& area)
{
    applyWindowLook();
    const QSize framed = frameOnly() ? m_container->size() + QSize(2 * frameOnlyBorder, 2 * frameOnlyBorder)
                                     : m_container->size();
    setGeometry(popUpGeometry(area, framed, !frameOnly()));
}

void PopUpWidget::setContainerStylesheet(QString style)
{
    // As for the shade: polished first, the frame drops the white sheet it replaces; drawn as a
    // styled background, it shows a border image too.
    m_container->ensurePolished();
    m_container->setAttribute(Qt::WA_StyledBackground, true);
    m_container->setStyleSheet(style);
}

void PopUpWidget::reject()
{
    if (m_close_enabled) {
        QDialog::reject();
    }
}

void PopUpWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_dismissible && pressedOutsideFrame(*event)) {
        reject();
        return;
    }
    if (m_movable && !pressedOutsideFrame(*event)) {
        m_press_position = event->globalPos();
        m_drag_start = m_container_rect.topLeft();
        m_dragging = true;
        update();
    }
    QDialog::mousePressEvent(event);
}

void PopUpWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        return;
    }
    if (frameOnly()) {
        // The window is the frame: the window moves, and the frame stays in it.
        move(pos() + m_drag_target - m_drag_start);
    } else {
        m_container->move(m_drag_target);
    }
    m_dragging = false;
    m_container_rect = m_container->geometry();
    update();
    QDialog::mouseReleaseEvent(event);
}

void PopUpWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        return;
    }
    const QPoint offset = event->globalPos() - m_press_position;
    if (offset.x() < -dragThreshold || offset.x() > dragThreshold) {
        m_drag_target = m_drag_start + offset;
        update();
    }
    QDialog::mouseMoveEvent(event);
}

void PopUpWidget::keyPressEvent(QKeyEvent* event)
{
    if (m_modal && !m_dismissible && event->key() == Qt::Key_Escape) {
        return;
    }
    QDialog::keyPressEvent(event);
}

void PopUpWidget::paintEvent(QPaintEvent*)
{
    if (!m_dragging) {
        return;
    }
    QPainter painter(this);
    painter.setPen(QPen(QColor(160, 160, 230, 180), 1));
    painter.drawRect(QRect(m_drag_target, m_container_rect.size()));
}

void PopUpWidget::showEvent(QShowEvent* event)
{
    applyWindowLook();
    QDialog::showEvent(event);
    m_container_rect = m_container->geometry();
    m_drag_target = m_container_rect.topLeft();
}

} // namespace Vostra::LibOrvidGui
