/*
 * Draws the cells of a zone table and handles the clicks that toggle its positive and negative
 * marks. Painting turns a cell's column, check state and edition flags into a picture path, then
 * fetches the scaled pixmap from a cache. Clicks consult the same two flags as the pictures, so a
 * cell drawn as disabled also ignores the mouse. The check state itself stays in the model, which
 * is read and written through Qt::CheckStateRole.
 */
#include "screens/populations/ZoneListDelegate.h"

#include "liborvidqt/experimentmvc/ZoneModel.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace Vostra::Gui::Populations {

namespace {

using LibOrvidQt::ZoneModel;

const QString checkedPicture = QStringLiteral(":/images/Global_Check.png");
const QString uncheckedPicture = QStringLiteral(":/images/Global_Check_unchecked.png");
const QString checkedDisabledPicture = QStringLiteral(":/images/Global_Check_disable.png");
const QString uncheckedDisabledPicture = QStringLiteral(":/images/Global_Check_unchecked_disable.png");
const QString visiblePicture = QStringLiteral(":/images/Visibily2_on.png");

bool isChecked(const QModelIndex& index)
{
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

} // namespace

ZoneListDelegate::ZoneListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString ZoneListDelegate::picturePath(int column, bool checked) const
{
    // An empty path means nothing is drawn: this covers an unchecked visible cell and every column
    // not named here.
    switch (column) {
    case ZoneModel::VisibleColumn:
        return checked ? visiblePicture : QString();
    case ZoneModel::PositiveColumn:
    case ZoneModel::NegativeColumn: {
        const bool enabled = column == ZoneModel::PositiveColumn ? m_edition : m_negative_edition;
        if (checked) {
            return enabled ? checkedPicture : checkedDisabledPicture;
        }
        return enabled ? uncheckedPicture : uncheckedDisabledPicture;
    }
    default:
        return QString();
    }
}

const QPixmap& ZoneListDelegate::picture(const QString& path) const
{
    auto found = m_pictures.find(path);
    if (found == m_pictures.end()) {
        // Loading and smooth scaling happen once per path, and later paints reuse the stored
        // pixmap. A path that fails to load is cached too, as a null pixmap.
        found = m_pictures.emplace(path, QPixmap(path).scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation))
                    .first;
    }
    return found->second;
}

void ZoneListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect cell = option.rect;
    painter->setPen(Qt::NoPen);
    painter->fillRect(cell, (option.state & QStyle::State_Selected) ? QColor(QStringLiteral("#90b4cb"))
                                                                     : QColor(QStringLiteral("#FFFFFF")));
    if (index.column() == ZoneModel::NameColumn) {
        painter->setPen(QColor(50, 50, 50));
        painter->setFont(option.font);
        painter->drawText(cell, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    } else {
        const QString path = picturePath(index.column(), isChecked(index));
        if (!path.isEmpty()) {
            // The picture takes about 70% of the row height, rounded up. For a 24 pixel row, side
            // is ceil(16.8) = 17 and half is ceil(8.4) = 9, so the square starts 9 pixels left of
            // and above the centre.
            const int side = static_cast<int>(std::lround(std::ceil(0.7 * cell.height())));
            const int half = static_cast<int>(std::lround(std::ceil(0.35 * cell.height())));
            const QRect square(cell.center() - QPoint(half, half), QSize(side, side));
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(square, picture(path));
        }
    }
    painter->restore();
}

bool ZoneListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const int column = index.column();
    if (column != ZoneModel::PositiveColumn && column != ZoneModel::NegativeColumn) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const bool editable = column == ZoneModel::PositiveColumn ? m_edition : m_negative_edition;
    // Acting on the release alone makes one click toggle once, since the press and the release
    // both arrive here.
    if (!editable || event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    model->setData(index, isChecked(index) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

QWidget* ZoneListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    auto* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The base class may return no editor, hence the null test; outside edition mode the editor
    // still opens but takes no input.
    if (editor != nullptr && !m_edition) {
        editor->setEnabled(false);
    }
    return editor;
}

} // namespace Vostra::Gui::Populations
