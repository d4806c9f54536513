#pragma once
// The drawing of the cells of the experiment tables, plain and editable: the style's item
// panel, then the display text, laid out once and kept for the next repaints.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <utility>
#include <vector>

namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates {

// Looks as the standard delegate under the tables' style sheet does: the panel (background,
// selection) comes from the style, the text is black on a selected row and else the cell's
// text colour, placed by the cell's alignment inside the style's text margins. A text wider
// than its cell, the current cell (its focus frame lies over the text) and a cell with a
// picture or check box are drawn by the standard delegate.
class CellTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The text laid out in the font, from the cache.
    const QStaticText& laidOut(const QString& text, const QFont& font) const;

    // By font: a table draws its texts in a few fonts.
    mutable std::vector<std::pair<QFont, QHash<QString, QStaticText>>> m_texts;
};

} // namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates
