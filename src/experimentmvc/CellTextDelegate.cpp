/*
 * Paints table cells faster than the standard delegate by keeping each text's layout between
 * repaints. Painting first fills in the cell's style options, then either hands the cell to the
 * standard delegate or draws the panel and the cached text itself. The cache is grouped by font,
 * changes during const painting and has no lock, so it belongs to the thread that paints.
 */
#include "experimentmvc/CellTextDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates {

namespace {

// A table shows a few thousand texts; beyond this many the cache starts again.
constexpr int cachedTextLimit = 20000;

// Without a matching flag the text goes to the left and to the vertical middle. QRect's right()
// and bottom() are the last pixel inside, hence the + 1: in an area from 10 with width 100,
// right() is 109 and a text 30 wide starts at 80.
QPointF textOrigin(const QRect& area, const QSizeF& size, Qt::Alignment alignment)
{
    qreal x = area.left();
    if (alignment.testFlag(Qt::AlignRight)) {
        x = area.right() + 1 - size.width();
    } else if (alignment.testFlag(Qt::AlignHCenter)) {
        x = area.left() + (area.width() - size.width()) / 2;
    }
    qreal y = area.top() + (area.height() - size.height()) / 2;
    if (alignment.testFlag(Qt::AlignTop)) {
        y = area.top();
    } else if (alignment.testFlag(Qt::AlignBottom)) {
        y = area.bottom() + 1 - size.height();
    }
    return {x, y};
}

} // namespace

void CellTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    constexpr auto otherContent = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator;
    // The focus frame is drawn over the text: the current cell goes the standard way.
    if ((cell.features & otherContent) != 0 || cell.state.testFlag(QStyle::State_HasFocus)) {
        // Gets the untouched option, because the standard delegate fills in its own copy.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = cell.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The same margin as Qt's common style puts beside item text, so both ways of drawing place
    // the text alike.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = cell.rect.adjusted(margin, 0, -margin, 0);
    const QString text = cell.text;
    const QStaticText* laid = text.isEmpty() ? nullptr : &laidOut(text, cell.font);
    // The width is known only from the layout, so even a text that is too wide enters the cache.
    if (laid != nullptr && laid->size().width() > area.width()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The panel is the background, so it is painted before the text, and for an empty cell too.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    if (laid == nullptr) {
        return;
    }
    const QPalette::ColorGroup group = cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    // The view uses one painter for many cells, so the pen and font must not leak into the next
    // one.
    painter->save();
    // The style sheet's selected rows have black text.
    painter->setPen(cell.state.testFlag(QStyle::State_Selected) ? QColor(Qt::black)
                                                                : cell.palette.color(group, QPalette::Text));
    // Must be the font the layout was prepared with, or QStaticText lays the text out again.
    painter->setFont(cell.font);
    painter->drawStaticText(textOrigin(area, laid->size(), cell.displayAlignment), *laid);
    painter->restore();
}

// The reference points into the cache and holds only until the next call, which may clear the
// texts or move the fonts' entries.
const QStaticText& CellTextDelegate::laidOut(const QString& text, const QFont& font) const
{
    auto texts = std::find_if(m_texts.begin(), m_texts.end(), [&font](const auto& cache) { return cache.first == font; });
    if (texts == m_texts.end()) {
        m_texts.emplace_back(font, QHash<QString, QStaticText>());
        texts = std::prev(m_texts.end());
    }
    QHash<QString, QStaticText>& laidTexts = texts->second;
    // Clearing comes before the lookup, so the entry returned is never one just removed. At 20000
    // texts in a font, the next call empties that font's entries alone, even if its text was among
    // them.
    if (laidTexts.size() >= cachedTextLimit) {
        laidTexts.clear();
    }
    auto found = laidTexts.find(text);
    if (found == laidTexts.end()) {
        QStaticText laid(text);
        // Otherwise Qt guesses the format, and a text that looks like HTML would lose its tags.
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        found = laidTexts.insert(text, laid);
    }
    return *found;
}

} // namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates
