#pragma once
// The item delegate of the zone table of the zone selector: a selection background, the zone
// name centred, and check pictures in the "Visible", "Positive" and "Negative" columns, whose
// last two toggle on a mouse release only while their editing is on.

#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>

#include <map>

namespace Vostra::Gui::Populations {

class ZoneListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ZoneListDelegate(QObject* parent);

    // Whether the "Positive" column may be toggled (and its pictures drawn enabled).
    void setEditionMode(bool on) { m_edition = on; }
    // Whether the "Negative" column may be toggled (and its pictures drawn enabled).
    void setNegativeEditionEnabled(bool on) { m_negative_edition = on; }
    bool isEditionMode() const { return m_edition; }
    bool isNegativeEditionEnabled() const { return m_negative_edition; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A release over a "Positive" cell in edition, or over a "Negative" cell with negative
    // edition, writes the cell's negated check state and is handled. Other events of those two
    // columns are swallowed, so that no standard check-box click toggles them; the "Visible"
    // and "Name" columns get the standard handling.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The standard editor, disabled outside edition.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The picture of a check cell for its column and state; null for an unticked "Visible".
    QString picturePath(int column, bool checked) const;
    // Loaded and scaled to 30 x 30 once per path.
    const QPixmap& picture(const QString& path) const;

    bool m_edition = false;
    bool m_negative_edition = false;
    mutable std::map<QString, QPixmap> m_pictures;
};

} // namespace Vostra::Gui::Populations
