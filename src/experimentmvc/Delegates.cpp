/*
 * Puts in-place editing into table cells, with the editor chosen by a numeric editor type. The
 * factory at the end makes a delegate; the view then has it create a widget, fill it from the
 * cell's display value and, on commit, write the widget's value back under the edit role. The
 * check box takes another path: it opens no widget, paints its cell itself and changes the model
 * straight from the mouse event. The delegates hold no state of their own, so what is being edited
 * lives in the widget and the model alone.
 */
#include "experimentmvc/Delegates.h"

#include "liborvidgui/style/Palette.h"
#include "liborvidqt/data/Channels.h"
#include "liborvidqt/experimentmvc/DelegateType.h"
#include "libutils/Contract.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <cmath>
#include <limits>

namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates {

namespace {

using namespace LibOrvidGui;
namespace Types = LibOrvidQt::ExperimentMvc::Delegates;

// Views hand editors back as plain QWidget pointers, so each delegate recovers its own type here.
// The cast gives null for a null pointer or another widget class, which breaks the contract: an
// editor must come from the same delegate's createEditor.
template <typename Editor>
Editor* editorAs(QWidget* editor)
{
    auto* typed = qobject_cast<Editor*>(editor);
    VEXOR_EXPECTS(typed != nullptr);
    return typed;
}

} // namespace

QString typeEditorStyleSheet()
{
    // The box, its drop-down and its arrow each paint their own background, so the hover gray is
    // given for each of them; otherwise a part would stay white under the mouse.
    return "QComboBox{border: none; background-color:white;}QComboBox:hover{background-color:" + lightGrayColor
        + "; border: 1px solid " + themeColor
        + "; }QComboBox::drop-down:button{border: none;background-color:white;}QComboBox::drop-down{border: "
          "none;background-color:white;}QComboBox::drop-down:hover{border: none;background-color:"
        + lightGrayColor + ";}QComboBox QAbstractItemView {border: 1px solid " + themeColor
        + ";background-color: white; color: black; selection-background-color: " + paleGrayColor
        + " ; selection-color: " + darkThemeColor + ";}QComboBox QAbstractItemView { outline: 1px solid " + themeColor
        + ";}QComboBox::down-arrow{image:url(:/images/arrow_down.png); border: "
          "none;background-color:white;width:8px}QComboBox::down-arrow:hover{image:url(:/images/arrow_down.png); "
          "border: none;background-color:"
        + lightGrayColor + ";width:10px}";
}

QString numberEditorStyleSheet()
{
    struct ButtonState {
        const char* head;
        const QString& colour;
    };
    // Each head closes the rule before it and opens the next, so the entries only work joined in
    // sequence and every rule is left open after its background colour.
    const ButtonState states[] = {
        {";}QDoubleSpinBox::up-button::hover{subcontrol-origin: border;subcontrol-position: top right;width: "
         "12px;border: 0px solid ",
            selectionColor},
        {";}QDoubleSpinBox::down-button::hover{subcontrol-origin: border;subcontrol-position: bottom right;width: "
         "12px; border: 0px solid ",
            selectionColor},
        {";}QDoubleSpinBox::up-button::disabled{subcontrol-origin: border;subcontrol-position: top right;width: "
         "12px;border: 0px solid ",
            paleGrayColor},
        {";}QDoubleSpinBox::down-button::disabled{subcontrol-origin: border;subcontrol-position: bottom "
         "right;width: 12px; border: 0px solid ",
            paleGrayColor},
        {";}QDoubleSpinBox::up-button::pressed{subcontrol-origin: border;subcontrol-position: top right;width: "
         "12px;border: 0px solid ",
            whiteColor},
        {";}QDoubleSpinBox::down-button::pressed{subcontrol-origin: border;subcontrol-position: bottom "
         "right;width: 12px; border: 0px solid ",
            whiteColor},
    };
    QString sheet = "QDoubleSpinBox{ padding: 4px; border: 1px solid " + themeColor
        + ";padding-right: 6px;}QDoubleSpinBox::up-button{subcontrol-origin: border;subcontrol-position: top "
          "right;width: 12px;margin: 2 2 0 0px ;background-color: white;"
          ";}QDoubleSpinBox::down-button{subcontrol-origin: border;subcontrol-position: bottom right;width: "
          "12px; margin: 0 2 2 0px;background-color: white";
    for (const auto& state : states) {
        // For the first entry this ends the plain down-button rule, opens the up-button's hover
        // rule, and adds themeColor as its border and selectionColor as its background.
        sheet += QString::fromLatin1(state.head) + themeColor + ";background-color: " + state.colour;
    }
    // The leading ";}" closes the last pressed rule, which the loop left open.
    sheet += ";}QDoubleSpinBox::up-arrow {image: url(:/images/List_Up_1.png);width: 8px;height: "
             "8px;;padding: 2px;}QDoubleSpinBox::down-arrow {image: url(:/images/List_Down_1.png);width: "
             "8px;height: 8px;padding: 2px;}";
    return sheet;
}

QWidget* TypeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QComboBox(parent);
    // Focus comes by Tab or click but not by the mouse wheel.
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->setStyleSheet(typeEditorStyleSheet());
    for (const auto& code : LibOrvidQt::sampleTypeCodes()) {
        editor->addItem(QIcon(), QString::fromStdWString(code));
    }
    return editor;
}

void TypeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The box is not editable, so this selects the item with the same text; a text outside the
    // list leaves the current item, which is the first one in a new editor.
    editorAs<QComboBox>(editor)->setCurrentText(index.data(Qt::DisplayRole).toString());
}

void TypeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, editorAs<QComboBox>(editor)->currentText(), Qt::EditRole);
}

QWidget* DillutionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QDoubleSpinBox(parent);
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->setStyleSheet(numberEditorStyleSheet());
    // A spin box starts with the range 0 to 99.99, and setValue clamps to it: without this a
    // factor of 500 would open as 99.99. The minimum stays 0, which keeps negative numbers out.
    editor->setMaximum(std::numeric_limits<double>::max());
    return editor;
}

void DillutionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A display value that is empty or not a number converts to 0, so the editor opens at 0.
    editorAs<QDoubleSpinBox>(editor)->setValue(index.data(Qt::DisplayRole).toDouble());
}

void DillutionDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, editorAs<QDoubleSpinBox>(editor)->value(), Qt::EditRole);
}

QWidget* StringDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->setStyleSheet("color:white");
    // The pattern covers the whole text and also accepts an empty one. Typing "S1/2" leaves "S12",
    // because the slash is refused as it is typed.
    editor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(^[^\\/:*?"<>|]*$)")), parent));
    return editor;
}

void StringDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    editorAs<QLineEdit>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

void StringDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, editorAs<QLineEdit>(editor)->text(), Qt::EditRole);
}

QString CheckBoxDelegate::checkImageOf(const QModelIndex& index)
{
    // The comparison is by value across numeric types, so the false that editorEvent stores counts
    // as 0 too. A partial state, 1, gets the checked picture.
    return index.data(Qt::CheckStateRole) == QVariant(0) ? QStringLiteral(":/images/Global_Check_unchecked.png")
                                                        : QStringLiteral(":/images/Global_Check.png");
}

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->setPen(Qt::NoPen);
    // The base paint is not called, so this fill is what shows the row's selection in the cell.
    painter->fillRect(option.rect, QColor(option.state.testFlag(QStyle::State_Selected) ? selectionColor : whiteColor));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->save();
    const auto height = option.rect.height();
    // The mark is a square of 0.7 of the row height, centred by stepping back half a side. For a
    // height of 25, half is 9 (8.75 rounded up) and side is 18 (17.5 rounded up).
    const int half = static_cast<int>(std::ceil(0.35 * height));
    const int side = static_cast<int>(std::ceil(0.7 * height));
    const QRect target(option.rect.center() - QPoint(half, half), QSize(side, side));
    const QImage image
        = QImage(checkImageOf(index)).scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(target, image);
    painter->restore();
}

bool CheckBoxDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The old state is read as a bool, so 2 (checked) becomes false and 0 becomes true. Only
        // the release toggles, so a press and release change the state once.
        model->setData(index, !index.data(Qt::CheckStateRole).toBool(), Qt::CheckStateRole);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

AbstractDelegate* createDelegate(int type, QObject* parent)
{
    switch (type) {
    case Types::SampleType:
        return new TypeDelegate(parent);
    // Both numeric types share one delegate class. Every call makes a new object, so a caller that
    // wants one delegate per type must keep it.
    case Types::ReferenceStockConcentration:
    case Types::DilutionFactor:
        return new DillutionDelegate(parent);
    case Types::FreeText:
        return new StringDelegate(parent);
    case Types::CheckBox:
        return new CheckBoxDelegate(parent);
    default:
        return nullptr;
    }
}

} // namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates
