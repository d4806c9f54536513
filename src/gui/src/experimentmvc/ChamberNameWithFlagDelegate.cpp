/*
 * Paints a chamber's cell as background, row number, name and quality flag, using the drawing
 * methods of ChamberListDrawing. nameRect and flagSquare work out the places from the cell, with
 * other offsets on low resolution. The row height comes from the settings, and the tooltip shows
 * the full name, which the painted text may shorten.
 */
#include "gui/experimentmvc/ChamberNameWithFlagDelegate.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidqt/GuiSettings.h"
#include "liborvidqt/experimentmvc/ExperimentModel.h"
#include "libutils/Contract.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace Vostra::Gui::ExperimentMvc {

namespace {

using LibOrvidQt::ExperimentMvc::ExperimentModel;

constexpr int flagSide = 17;
constexpr int lowResolutionFlagShift = 100;

bool isLowResolution()
{
    return !StyleSheetRegistry::instance().isHighResolution();
}

QRect nameRect(const QRect& cell)
{
    QRect text = cell.adjusted(0, 0, -17, 0);
    if (isLowResolution()) {
        // On low resolution a cell 200 wide leaves 183 after the margin, and 183 / 1.75 rounds up
        // to 105.
        text.setWidth(static_cast<int>(std::lround(std::ceil(text.width() / 1.75))));
    }
    return text.translated(25, 0);
}

QRect flagSquare(const QRect& cell)
{
    QRect square(0, 0, flagSide, flagSide);
    square.moveCenter(cell.center());
    square.moveRight(cell.right());
    if (isLowResolution()) {
        square.translate(-lowResolutionFlagShift, 0);
    }
    // For a cell from x 0 to 299 the square ends at 299, then moves to 267 to 283; on low
    // resolution it lies 100 further left, at 167 to 183.
    return square.translated(-16, 0);
}

} // namespace

ChamberNameWithFlagDelegate::ChamberNameWithFlagDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    VEXOR_EXPECTS(qobject_cast<QAbstractItemView*>(parent) != nullptr);
}

void ChamberNameWithFlagDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->save();
    drawBackground(painter, option.rect, option.state.testFlag(QStyle::State_Selected));
    const QVariant name = index.data(Qt::DisplayRole);
    // A row without a name gets no number either, but its flag is still drawn.
    if (!name.isNull()) {
        const QRect text = nameRect(option.rect);
        QRect number = text;
        number.setLeft(option.rect.left() + 5);
        drawRowNumber(painter, number, index.row());
        drawName(painter, text, name.toString());
    }
    const QVariant flag = index.data(ExperimentModel::QualityFlagRole);
    // Flag data that is not a string, or a disabled cell, falls back to the "Gray" flag. The
    // exclusion overlay does not depend on this.
    const bool showsFlag = flag.userType() == QMetaType::QString && option.state.testFlag(QStyle::State_Enabled);
    drawFlag(painter, flagSquare(option.rect), showsFlag ? flag.toString() : QStringLiteral("Gray"),
             index.data(ExperimentModel::ExclusionRole).toBool());
    painter->restore();
}

QSize ChamberNameWithFlagDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(LibOrvidQt::GuiSettings::instance().rowHeight);
    return size;
}

bool ChamberNameWithFlagDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                            const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event == nullptr || view == nullptr) {
        return false;
    }
    if (event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QVariant name = index.data(Qt::DisplayRole);
    if (name.canConvert<QString>()) {
        QToolTip::showText(event->globalPos(), name.toString(), view);
    } else if (!QStyledItemDelegate::helpEvent(event, view, option, index)) {
        // Neither a name nor the base class had a text, so a tooltip left from another cell is
        // taken away.
        QToolTip::hideText();
    }
    return true;
}

} // namespace Vostra::Gui::ExperimentMvc
