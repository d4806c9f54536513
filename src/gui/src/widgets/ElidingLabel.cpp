/*
 * A label that shortens its text in the middle to fit its width. text() keeps the full string; the
 * short form is worked out again at each paint and so follows resizing.
 */
#include "gui/widgets/ElidingLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace Vostra::Gui {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

} // namespace

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Plain text, because cutting rich text in the middle could break its markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidingLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // Room for the ellipsis alone is enough, so a layout can squeeze the label far below the width
    // of its text.
    return {fontMetrics().horizontalAdvance(ellipsis) + margins.left() + margins.right(), whole.height()};
}

void ElidingLabel::paintEvent(QPaintEvent* event)
{
    // The frame as QLabel draws it; the text shortened to the contents' width.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace Vostra::Gui
