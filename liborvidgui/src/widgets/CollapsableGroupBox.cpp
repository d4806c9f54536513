/*
 * A checkable group box whose check mark shows or hides the widgets of a layout. A user's click
 * arrives through the clicked signal, a call from code through setCollapsed, and both end in a
 * walk over the layout and those nested in it.
 */
#include "liborvidgui/widgets/CollapsableGroupBox.h"

#include "liborvidgui/layout/BoxLayouts.h"

#include <QLayout>
#include <QVBoxLayout>

namespace Vostra::LibOrvidGui {

namespace {

// Spacers keep their size; widgets and the widgets of nested layouts follow `visible`.
void setLayoutContentVisible(QLayout* layout, bool visible)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            widget->setVisible(visible);
        } else if (QLayout* nested = item->layout()) {
            setLayoutContentVisible(nested, visible);
        }
    }
}

} // namespace

CollapsableGroupBox::CollapsableGroupBox(QString title, QLayout* content, QWidget* parent)
    : QGroupBox(title, parent), m_content_layout(content)
{
    setAlignment(Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    auto* layout = Gui::createVBoxLayout(10, 0, this);
    layout->addSpacing(12);
    // The box's own layout takes over `content`, which must not be null or already sit in another
    // layout.
    layout->addLayout(m_content_layout);
    setCheckable(true);
    setChecked(true);
    // `clicked` comes from user action only, not from setChecked, which is why setCollapsed has to
    // update the content itself.
    connect(this, &QGroupBox::clicked, this, &CollapsableGroupBox::setContentVisible);
    setStyleSheet(QStringLiteral(
        "QGroupBox{font: 10pt}QGroupBox::title {subcontrol-origin: margin; subcontrol-position: top left; left: "
        "20px;top: -5px;}QGroupBox::indicator {width: 20px; height: 20px; margin-top: "
        "5px;}QGroupBox::indicator:unchecked{ image: url(:/images/btn_down.png);}QGroupBox::indicator:checked{ "
        "image: url(:/images/btn_up.png); }QGroupBox::indicator:unchecked:hover{ image: "
        "url(:/images/btn_down_hover.png);}QGroupBox::indicator:checked:hover{ image: url(:/images/btn_up_hover.png); "
        "}"));
}

void CollapsableGroupBox::setCollapsed(bool collapsed)
{
    setChecked(!collapsed);
    setContentVisible(!collapsed);
}

void CollapsableGroupBox::setContentVisible(bool visible)
{
    // Expanding shows every widget in the layout, even one that was hidden separately before.
    setLayoutContentVisible(m_content_layout, visible);
}

} // namespace Vostra::LibOrvidGui
