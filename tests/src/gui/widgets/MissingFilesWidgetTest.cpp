/*
 * Drives the widget that lists missing files, with a label and a file selector for each path.
 * Tests fill it with resetFiles, read the rows back from its layout through rowsOf, type
 * replacements into the selectors and compare the map that replacements returns. The last two
 * click a selector's button and look at the dialog from a callback, which has to be set before the
 * click because the click does not return while the dialog is open.
 */
#include "gui/widgets/MissingFilesWidget.h"

#include "gui/resources/ResourcePaths.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidgui/files/FileSelector.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

// The rows as the layout holds them, top to bottom: the label texts, and the selectors.
struct Rows {
    QStringList labels;
    QList<LibOrvidGui::FileSelector*> selectors;
    // Spacer items found in the layout; the tests expect one for each row.
    int stretches = 0;
};

// Walks the layout and not the child widgets, because rows that were taken out can remain children
// until their deferred deletion runs. Labels inside a selector are not picked up, since only the
// layout's own items are visited.
Rows rowsOf(MissingFilesWidget& widget)
{
    Rows rows;
    QLayout* layout = widget.layout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (auto* label = qobject_cast<QLabel*>(item->widget())) {
            rows.labels << label->text();
        } else if (auto* selector = qobject_cast<LibOrvidGui::FileSelector*>(item->widget())) {
            rows.selectors << selector;
        } else if (item->spacerItem() != nullptr) {
            ++rows.stretches;
        }
    }
    return rows;
}

void type(LibOrvidGui::FileSelector* selector, const QString& text)
{
    // Needs a selector that contains a line edit. setText emits textChanged but not textEdited, so
    // this stands for a change of text and not for key presses.
    selector->findChild<QLineEdit*>()->setText(text);
}

TEST(MissingFilesWidget, AnEmptyListLeavesNoRow)
{
    MissingFilesWidget widget;
    widget.resetFiles({"/data/run1.zvx"});
    widget.resetFiles({});
    EXPECT_EQ(widget.layout()->count(), 0);
    EXPECT_TRUE(widget.replacements().isEmpty());
    // No event loop runs here, so the deferred deletions are delivered by hand before looking for
    // leftover labels.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.findChildren<QLabel*>().isEmpty()) << "the old rows are gone";
}

TEST(MissingFilesWidget, ASecondCallLeavesOnlyItsOwnRows)
{
    MissingFilesWidget widget;
    widget.resetFiles({"/data/run1.zvx", "/data/run2.zvx"});
    // Text typed into an old row must not survive the next call: the map checked below has the new
    // path alone, with an empty replacement.
    type(rowsOf(widget).selectors.at(0), "/moved/run1.zvx");
    widget.resetFiles({"/data/run3.zvx"});
    const Rows rows = rowsOf(widget);
    EXPECT_EQ(rows.labels, QStringList{"/data/run3.zvx : "});
    EXPECT_EQ(rows.selectors.size(), 1);
    EXPECT_EQ(rows.stretches, 1);
    EXPECT_EQ(widget.replacements(), (QMap<QString, QString>{{"/data/run3.zvx", ""}}));
}

// The rows keep the order of the list, while the QMap sorts its keys by path. Rows 0 and 3 share
// /data/b.zvx, so four rows give three keys, and the text of row 3 is the one kept.
TEST(MissingFilesWidget, ReplacementsAreInPathOrderAndAPathListedTwiceKeepsItsLaterRow)
{
    MissingFilesWidget widget;
    widget.resetFiles({"/data/b.zvx", "/data/c.zvx", "/data/a.zvx", "/data/b.zvx"});
    const Rows rows = rowsOf(widget);
    EXPECT_EQ(rows.labels,
              (QStringList{"/data/b.zvx : ", "/data/c.zvx : ", "/data/a.zvx : ", "/data/b.zvx : "}));
    ASSERT_EQ(rows.selectors.size(), 4);
    EXPECT_EQ(rows.stretches, 4);
    type(rows.selectors.at(0), "/first/b.zvx");
    type(rows.selectors.at(3), "/second/b.zvx");
    type(rows.selectors.at(2), "/moved/a.zvx");
    const QMap<QString, QString> replacements = widget.replacements();
    EXPECT_EQ(replacements.keys(), (QStringList{"/data/a.zvx", "/data/b.zvx", "/data/c.zvx"}));
    EXPECT_EQ(replacements.value("/data/a.zvx"), "/moved/a.zvx");
    EXPECT_EQ(replacements.value("/data/b.zvx"), "/second/b.zvx");
    EXPECT_EQ(replacements.value("/data/c.zvx"), "") << "a row left empty";
}

TEST(MissingFilesWidget, EachSelectorAsksForAnArchiveToReplaceItsPath)
{
    MissingFilesWidget widget;
    widget.resetFiles({"/data/run 1.zvx"});
    widget.show();
    QString title;
    QStringList filters;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        // Closing the dialog is what lets the mouse click below return.
        dialog->reject();
    });
    QTest::mouseClick(rowsOf(widget).selectors.at(0)->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(title, "Select a file to replace /data/run 1.zvx");
    EXPECT_EQ(filters, QStringList{"*.zvx"});
}

TEST(MissingFilesWidget, WithTheCatalogueTheCaptionSaysThePathIsNotValid)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    // Installed before the widget is built, so texts translated during construction are covered as
    // well as those translated on the click.
    QCoreApplication::installTranslator(&catalogue);
    MissingFilesWidget widget;
    // The path contains %2, which has the form of a QString::arg place marker, and it must reach
    // the caption unchanged.
    widget.resetFiles({"/data/50%2 run.zvx"});
    QString title;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        title = modal->windowTitle();
        qobject_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(rowsOf(widget).selectors.at(0)->findChild<QPushButton*>(), Qt::LeftButton);
    // A translator acts on the whole application, so it is taken out once the caption has been
    // read, and later tests see the untranslated texts.
    QCoreApplication::removeTranslator(&catalogue);
    EXPECT_EQ(title, "Access path is not valid! Please select the orginial .zvx file to replace /data/50%2 run.zvx");
}

} // namespace
} // namespace Vostra::Gui
