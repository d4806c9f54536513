#pragma once
// The two-line header of the experiment tables: a group title above each column title, both in
// the colour the model gives the column, with a small sort arrow of its own. A column title
// wider than its section wraps at its blanks, or else is shortened with "…", so that it never
// runs into its neighbours.

#include <QHeaderView>
#include <QPixmap>

class QAbstractItemView;

namespace Vostra::Gui::ExperimentMvc {

// Clickable; the sort arrow shows from the first click or the first sort the model reports.
class ColoredHeaderView : public QHeaderView {
    Q_OBJECT

public:
    // `view` (not null: contract) is the view whose model gives the header texts.
    ColoredHeaderView(Qt::Orientation orientation, QAbstractItemView* view, QWidget* parent = nullptr);

public slots:
    // The model's sort: a negative column hides the arrow, any other shows it there. Only a
    // display of the model's order: the view is not asked to sort again.
    void onModelSorted(int column, Qt::SortOrder order);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QAbstractItemView* m_view;
    // The arrow pointing down (descending) and turned (ascending), drawn at 6 x 4 pixels.
    QPixmap m_descending_arrow;
    QPixmap m_ascending_arrow;
};

} // namespace Vostra::Gui::ExperimentMvc
