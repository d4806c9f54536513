#pragma once

#include "experimentmvc/CellTextDelegate.h"

#include <QStyledItemDelegate>

namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates {

// Base of the in-place editors of the experiment tables. Editors read the cell's display
// value and write the edit role; the cells are drawn as the plain ones.
class AbstractDelegate : public CellTextDelegate {
    Q_OBJECT
public:
    using CellTextDelegate::CellTextDelegate;
};

// Sample type: a combo box of the sample-type codes.
class TypeDelegate : public AbstractDelegate {
    Q_OBJECT
public:
    using AbstractDelegate::AbstractDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// Reference concentration and dilution factor: a non-negative number.
class DillutionDelegate : public AbstractDelegate {
    Q_OBJECT
public:
    using AbstractDelegate::AbstractDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// Free text that may become part of a file name: refuses \ / : * ? " < > |.
class StringDelegate : public AbstractDelegate {
    Q_OBJECT
public:
    using AbstractDelegate::AbstractDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// A painted check mark that a click toggles when the mouse button is released.
class CheckBoxDelegate : public AbstractDelegate {
    Q_OBJECT
public:
    using AbstractDelegate::AbstractDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // The picture a cell shows: unchecked only for a check state equal to 0.
    static QString checkImageOf(const QModelIndex& index);
};

// The delegate of an editor type (LibOrvidQt::ExperimentMvc::Delegates::Type), owned by
// `parent`; null for a type without an editor.
AbstractDelegate* createDelegate(int type, QObject* parent);

// The style sheets of the combo-box and the spin-box editors.
QString typeEditorStyleSheet();
QString numberEditorStyleSheet();

} // namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates
