#include "gui/experimentmvc/ColoredHeaderView.h"

#include "liborvidqt/experimentmvc/ExperimentModel.h"
#include "libutils/Contract.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QSignalBlocker>
#include <QTransform>

namespace Vostra::Gui::ExperimentMvc {

namespace {

QPixmap arrowPicture(bool turned)
{
    QImage arrow(QStringLiteral(":/images/arrow_down.png"));
    if (turned) {
        arrow = arrow.transformed(QTransform().rotate(180));
    }
    return QPixmap::fromImage(arrow.scaled(6, 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The header's brush data, or what converts to a colour (a colour name); else the default
// brush, black.
QBrush brushOf(const QVariant& value)
{
    if (value.userType() == QMetaType::QBrush) {
        return value.value<QBrush>();
    }
    if (value.canConvert<QColor>()) {
        const QColor color = value.value<QColor>();
        if (color.isValid()) {
            return QBrush(color);
        }
    }
    return QBrush();
}

// A section title within `area`: wrapped onto more lines at its blanks when it is wider than the
// section; when even that does not fit (a word wider than the section, or more lines than the
// height holds), one line shortened in the middle with "…".
void drawSectionTitle(QPainter* painter, const QRect& area, const QString& title)
{
    const int wrapped = Qt::AlignCenter | Qt::TextWordWrap;
    const QRect needed = painter->fontMetrics().boundingRect(area, wrapped, title);
    if (needed.width() <= area.width() && needed.height() <= area.height()) {
        painter->drawText(area, wrapped, title);
        return;
    }
    painter->drawText(area, Qt::AlignCenter, painter->fontMetrics().elidedText(title, Qt::ElideMiddle, area.width()));
}

// Room left between the titles of neighbouring sections.
constexpr int sectionTitleMargin = 3;

} // namespace

ColoredHeaderView::ColoredHeaderView(Qt::Orientation orientation, QAbstractItemView* view, QWidget* parent)
    : QHeaderView(orientation, parent), m_view(view), m_descending_arrow(arrowPicture(false)),
      m_ascending_arrow(arrowPicture(true))
{
    VEXOR_EXPECTS(view != nullptr);
    setSectionsClickable(true);
    setHighlightSections(true);
    setSortIndicatorShown(false);
    connect(
        this, &QHeaderView::sectionClicked, this, [this] { setSortIndicatorShown(true); }, Qt::DirectConnection);
    setStyleSheet(QStringLiteral("QHeaderView{background-color:white;padding-bottom:2px;border-bottom: 1px solid "
                                 "#bfbfbf; font-size:10pt;}"));
}

void ColoredHeaderView::onModelSorted(int column, Qt::SortOrder order)
{
    if (column < 0) {
        setSortIndicatorShown(false);
        return;
    }
    const QSignalBlocker blocker(this);
    setSortIndicatorShown(true);
    setSortIndicator(column, order);
    viewport()->update();
}

void ColoredHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const QAbstractItemModel* model = m_view->model();
    if (model == nullptr) {
        return;
    }
    painter->save();
    painter->setPen(brushOf(model->headerData(logicalIndex, orientation(), Qt::ForegroundRole)).color());
    QRect upper = rect;
    upper.setBottom(rect.bottom() - rect.height() / 2);
    painter->drawText(upper, Qt::AlignCenter | Qt::AlignBottom,
                      model->headerData(logicalIndex, orientation(), LibOrvidQt::ExperimentMvc::ExperimentModel::PopulationTitleRole)
                          .toString());
    QRect lower = rect;
    lower.setTop(rect.top() + rect.height() / 2);
    drawSectionTitle(painter, lower.adjusted(sectionTitleMargin, 0, -sectionTitleMargin, 0),
                     model->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString());
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
        const QPixmap& arrow = sortIndicatorOrder() == Qt::AscendingOrder ? m_ascending_arrow : m_descending_arrow;
        painter->drawPixmap(QPoint(rect.center().x() - 3, rect.bottom() - 4), arrow);
    }
    painter->restore();
}

} // namespace Vostra::Gui::ExperimentMvc
