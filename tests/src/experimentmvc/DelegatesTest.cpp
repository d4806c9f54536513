/*
 * Exercises the cell delegates of the experiment tables, the pictures and style sheets their
 * editors use, and the colour button. The text, number and type tests drive a delegate as a view
 * would: createEditor, then setEditorData from the model, then setModelData back, with a one-cell
 * model as the shared state. The check box tests need no editor widget; they send mouse events
 * straight to editorEvent and read the check state role afterwards. The colour test registers a
 * handler for the modal dialog before each click.
 */
#include "experimentmvc/ColorEditor.h"
#include "experimentmvc/Delegates.h"

#include "guitestsupport/ModalWatcher.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using namespace Vostra::OrvidGui::Vexor::ExperimentMvc::Delegates;
using Vostra::OrvidGui::Vexor::ColorEditor;

TEST(CreateDelegate, EachEditorTypeGetsItsDelegate)
{
    // Owns the delegates made below and deletes them at the end of the test, so the returned raw
    // pointers need no delete.
    QObject parent;
    EXPECT_NE(qobject_cast<TypeDelegate*>(createDelegate(0, &parent)), nullptr);
    EXPECT_NE(qobject_cast<DillutionDelegate*>(createDelegate(1, &parent)), nullptr);
    EXPECT_NE(qobject_cast<DillutionDelegate*>(createDelegate(2, &parent)), nullptr);
    EXPECT_NE(qobject_cast<StringDelegate*>(createDelegate(3, &parent)), nullptr);
    EXPECT_NE(qobject_cast<CheckBoxDelegate*>(createDelegate(4, &parent)), nullptr);
    // Numbers on either side of the range 0 to 4 give null and add no delegate to the parent,
    // which the count of 5 below confirms.
    EXPECT_EQ(createDelegate(5, &parent), nullptr);
    EXPECT_EQ(createDelegate(-1, &parent), nullptr);
    EXPECT_EQ(parent.findChildren<AbstractDelegate*>().size(), 5) << "the parent owns them";
}

class DelegateEditors : public ::testing::Test {
protected:
    DelegateEditors() : model(1, 1)
    {
        // A new QStandardItemModel has the cell but no item in it; the model takes ownership of
        // the one set here.
        model.setItem(0, 0, new QStandardItem());
    }
    QModelIndex cell() { return model.index(0, 0); }

    QStandardItemModel model;
    // Parent of the editors. Each editor is also held by a unique_ptr local to the test body, so
    // it is deleted, and leaves this parent's child list, before the fixture destroys the host;
    // nothing is deleted twice.
    QWidget host;
    QStyleOptionViewItem option;
};

TEST_F(DelegateEditors, TypeEditorListsTheCodesAndAnUnknownTypeCommitsU)
{
    TypeDelegate delegate;
    model.setData(cell(), "P");
    std::unique_ptr<QWidget> widget(delegate.createEditor(&host, option, cell()));
    auto* combo = qobject_cast<QComboBox*>(widget.get());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(QStringList({combo->itemText(0), combo->itemText(1), combo->itemText(2), combo->itemText(3)}),
        QStringList({"U", "N", "P", "S"}));
    EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(combo->parentWidget(), &host);
    delegate.setEditorData(combo, cell());
    EXPECT_EQ(combo->currentText(), "P");

    // A fresh editor, so the "P" selected in the first one cannot influence the result. "Q" is not
    // among the four entries, and the commit has to write "U" instead of leaving "Q" in the model.
    std::unique_ptr<QWidget> other(delegate.createEditor(&host, option, cell()));
    model.setData(cell(), "Q");
    delegate.setEditorData(other.get(), cell());
    delegate.setModelData(other.get(), &model, cell());
    EXPECT_EQ(model.data(cell()).toString(), "U");
}

TEST_F(DelegateEditors, NumberEditorTakesAnyNonNegativeNumber)
{
    DillutionDelegate delegate;
    model.setData(cell(), "12.5");
    std::unique_ptr<QWidget> widget(delegate.createEditor(&host, option, cell()));
    auto* spin = qobject_cast<QDoubleSpinBox*>(widget.get());
    ASSERT_NE(spin, nullptr);
    // A QDoubleSpinBox stops at 99.99 by default and would clamp the 1e9 set further down, so the
    // editor has to raise its maximum.
    EXPECT_EQ(spin->maximum(), std::numeric_limits<double>::max());
    EXPECT_EQ(spin->minimum(), 0.0);
    delegate.setEditorData(spin, cell());
    EXPECT_DOUBLE_EQ(spin->value(), 12.5);
    spin->setValue(1e9);
    delegate.setModelData(spin, &model, cell());
    // The cell started as the text "12.5". The commit replaces it with a double, so the stored
    // type is checked as well as the value.
    EXPECT_EQ(model.data(cell(), Qt::EditRole).type(), QVariant::Double);
    EXPECT_DOUBLE_EQ(model.data(cell(), Qt::EditRole).toDouble(), 1e9);
}

TEST_F(DelegateEditors, TextEditorRefusesFileNameCharacters)
{
    StringDelegate delegate;
    std::unique_ptr<QWidget> widget(delegate.createEditor(&host, option, cell()));
    auto* edit = qobject_cast<QLineEdit*>(widget.get());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->validator(), nullptr);
    for (const QString refused : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"}) {
        // validate() takes the text and the cursor position by non-const reference, hence the copy
        // and the variable.
        QString text = refused;
        int position = 0;
        EXPECT_EQ(edit->validator()->validate(text, position), QValidator::Invalid) << refused.toStdString();
    }
    QString allowed = "Sample 1 (dil. 1-10) #3 ä";
    int position = 0;
    EXPECT_EQ(edit->validator()->validate(allowed, position), QValidator::Acceptable);

    // The keys arrive one at a time: "a" and "b" are taken, "ab/" is invalid and the edit keeps
    // "ab", then "c" makes "abc".
    QTest::keyClicks(edit, "ab/c");
    EXPECT_EQ(edit->text(), "abc") << "typing a refused character leaves the text as it was";
    delegate.setModelData(edit, &model, cell());
    EXPECT_EQ(model.data(cell()).toString(), "abc");
}

TEST_F(DelegateEditors, CheckBoxTogglesOnReleaseOnly)
{
    CheckBoxDelegate delegate;
    model.setData(cell(), 2, Qt::CheckStateRole);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);

    delegate.editorEvent(&press, &model, option, cell());
    EXPECT_EQ(model.data(cell(), Qt::CheckStateRole), QVariant(2)) << "a press alone changes nothing";
    EXPECT_TRUE(delegate.editorEvent(&release, &model, option, cell()));
    // The toggle stores a bool, not a Qt::CheckState: the initial 2 (Qt::Checked) counts as
    // checked and becomes false, and the next release turns that false into true.
    EXPECT_EQ(model.data(cell(), Qt::CheckStateRole), QVariant(false));
    delegate.editorEvent(&release, &model, option, cell());
    EXPECT_EQ(model.data(cell(), Qt::CheckStateRole), QVariant(true));
}

TEST_F(DelegateEditors, CheckImageIsUncheckedOnlyForZero)
{
    // The cell has no check state yet, and this still selects the checked picture; of the states
    // tried here only a stored 0 selects the unchecked one.
    EXPECT_EQ(CheckBoxDelegate::checkImageOf(cell()), ":/images/Global_Check.png") << "no check state";
    model.setData(cell(), 0, Qt::CheckStateRole);
    EXPECT_EQ(CheckBoxDelegate::checkImageOf(cell()), ":/images/Global_Check_unchecked.png");
    CheckBoxDelegate delegate;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    delegate.editorEvent(&release, &model, option, cell());
    EXPECT_EQ(model.data(cell(), Qt::CheckStateRole), QVariant(true));
}

TEST(EditorPictures, EveryPictureTheEditorsNameLoads)
{
    for (const QString name : {":/images/Global_Check.png", ":/images/Global_Check_unchecked.png",
             ":/images/arrow_down.png", ":/images/List_Up_1.png", ":/images/List_Down_1.png"}) {
        EXPECT_FALSE(QImage(name).isNull()) << name.toStdString();
    }
    // Qt ignores a style sheet it cannot parse and only prints a warning, so an unbalanced brace
    // would otherwise go unnoticed.
    for (const QString& sheet : {typeEditorStyleSheet(), numberEditorStyleSheet()}) {
        EXPECT_EQ(sheet.count('{'), sheet.count('}'));
    }
}

TEST(EditorPictures, CheckBoxCellsPaintInATable)
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), 0, Qt::CheckStateRole);
    model.setData(model.index(1, 0), 2, Qt::CheckStateRole);
    QTableView view;
    view.setModel(&model);
    // The view does not take ownership of a column delegate, so the view is passed as its parent
    // to have it deleted in time.
    view.setItemDelegateForColumn(0, createDelegate(4, &view));
    view.resize(200, 120);
    // grab() paints the view without showing it, which draws one unchecked row (0) and one checked
    // row (2). Only the existence of the result is checked, not its pixels.
    EXPECT_FALSE(view.grab().isNull());
}

TEST(ColorEditor, SetColorIsSilentAndAPickedColourIsAnnounced)
{
    ColorEditor editor;
    // Listens before setColor(), so a signal sent by the setter would be counted.
    QSignalSpy changes(&editor, &ColorEditor::colorChanged);
    editor.setColor(Qt::red);
    EXPECT_EQ(editor.color(), QColor(Qt::red));
    EXPECT_EQ(changes.count(), 0);

    for (int pick = 0; pick < 2; ++pick) {
        // Registered before click(), because the dialog has to be answered while the click is
        // still being handled; the code after it already reads the result.
        Vostra::TestSupport::whenModalOpens([](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(QColor("#123456"));
            dialog->accept();
        });
        editor.click();
    }
    ASSERT_EQ(changes.count(), 2) << "the same colour chosen again is announced again";
    EXPECT_EQ(changes.at(1).at(0).value<QColor>(), QColor("#123456"));
    EXPECT_EQ(editor.color(), QColor("#123456"));

    Vostra::TestSupport::whenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    editor.click();
    EXPECT_EQ(changes.count(), 2) << "a cancelled dialog changes nothing";
    EXPECT_EQ(editor.color(), QColor("#123456"));
}

} // namespace
