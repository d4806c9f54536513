/*
 * Checks the experiment header as it appears on the edit page and the results page: the chamber
 * count, the template name, the editors for each channel and the scanning details. Tests load a
 * new experiment into one data set that the pages keep pointing to, then look at what the widgets
 * show. In the other direction they type into the editors and follow each keystroke to the audit
 * trail and then to the stored channel. A user must be logged in for an edit to be accepted.
 */
#include "HeaderExperiments.h"

#include "screens/experiment/EditDataWidget.h"
#include "screens/experiment/ViewResultsTableWithHeader.h"
#include "screens/header/ExperimentalDetailsEditionWidget.h"
#include "screens/header/ScanningParametersWidget.h"

#include "datamodelsupport/ServiceSession.h"
#include "gui/resources/ResourcePaths.h"
#include "guitestsupport/PopUpAnswer.h"
#include "guitestsupport/StandInMainWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using HeaderTests::headerExperiment;
using HeaderTests::load;
using LibOrvidQt::Data::ExperimentDataSet;

// The row of a widget in the grid layout that holds it, -1 without one.
int gridRowOf(QWidget* widget)
{
    // A widget does not know which layout holds it, so each grid below its parent is asked;
    // indexOf() gives -1 for a grid without it.
    for (auto* grid : widget->parentWidget()->findChildren<QGridLayout*>()) {
        const int at = grid->indexOf(widget);
        if (at >= 0) {
            int row = -1;
            int column = -1;
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            return row;
        }
    }
    return -1;
}

// The screens in the English catalogue, under a stand-in main window for their pop-ups.
class ExperimentHeaderTest : public ::testing::Test {
protected:
    // The catalogue goes in before any page is built, since labels are found by their English
    // text. A constructor cannot use the ASSERT macros, hence EXPECT.
    ExperimentHeaderTest()
    {
        EXPECT_TRUE(catalogue.load(applicationCataloguePath));
        QCoreApplication::installTranslator(&catalogue);
        window.placeAt(QRect(50, 50, 1400, 800));
    }
    // The body runs before the members are destroyed, so the translator is removed while it still
    // exists.
    ~ExperimentHeaderTest() override { QCoreApplication::removeTranslator(&catalogue); }

    template <typename Page>
    Page* show()
    {
        auto* page = new Page(&dataSet, &window);
        page->resize(1400, 800);
        window.show();
        page->show();
        QApplication::processEvents();
        return page;
    }

    QLineEdit* editor(QWidget* page, const QString& name) const { return page->findChild<QLineEdit*>(name); }

    // Gives the whole text of the first label with this beginning, or an empty string, which tests
    // use to show that a line is absent.
    QString labelText(QWidget* page, const QString& start) const
    {
        for (auto* label : page->findChildren<QLabel*>()) {
            if (label->text().startsWith(start)) {
                return label->text();
            }
        }
        return QString();
    }

    // Copies the messages in the order of the trail, so that a list taken earlier stays unchanged
    // while further entries are added.
    std::vector<std::wstring> entries() const
    {
        std::vector<std::wstring> texts;
        for (const auto& entry : dataSet.experiment().auditTrail()) {
            texts.push_back(entry.message);
        }
        return texts;
    }

    // Starts in regulated mode with nobody logged in; a test that wants its edits accepted logs in
    // itself. The window comes last and is destroyed first, taking its pages with it while the
    // data set they point to is still there.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    QTranslator catalogue;
    ExperimentDataSet dataSet;
    TestSupport::StandInMainWindow window;
};

TEST_F(ExperimentHeaderTest, TheChamberCountFollowsTheExperimentAndTheTemplateNeedsAChamber)
{
    session.loginWithAllPermissions(L"admin");
    // Shown before anything is loaded, so that the later texts can only come from the page
    // following its data set.
    auto* page = show<EditDataWidget>();
    auto* count = page->findChild<QLabel*>(QStringLiteral("nb_chambers_label"));
    ASSERT_NE(count, nullptr);
    auto* templateName = page->findChild<QLabel*>(QStringLiteral("value_for_Template Name"));
    ASSERT_NE(templateName, nullptr);
    page->updateValues();
    EXPECT_EQ(count->text(), QStringLiteral("0 Chambers"));
    EXPECT_EQ(templateName->text(), QString());

    // Only a count of 1 takes the singular; 0 above and 12 here take the plural.
    const struct {
        std::size_t chambers;
        const char* shown;
    } cases[] = {{1, "1 Chamber"}, {12, "12 Chambers"}};
    for (const auto& loaded : cases) {
        load(dataSet, headerExperiment({0, 1, 2}, loaded.chambers));
        // There is no call to updateValues() in this loop: loading alone must refresh the page.
        EXPECT_EQ(count->text(), QLatin1String(loaded.shown));
        EXPECT_EQ(templateName->text(), QStringLiteral("Template 7")) << "refreshed once loaded";
    }
    // In place: the texts show after updateValues.
    dataSet.setComment(QStringLiteral("Second plate"));
    dataSet.setFluorophoreId(1, QStringLiteral("HEX"));
    load(dataSet, headerExperiment({0, 1, 2}, 2, L"Template 8"));
    dataSet.setComment(QStringLiteral("Second plate"));
    dataSet.setFluorophoreId(1, QStringLiteral("HEX"));
    // Changing the comment or a name through the data set goes past the editors, so the page is
    // asked to read them again.
    page->updateValues();
    EXPECT_EQ(page->findChild<QTextEdit*>(QStringLiteral("comment_editor"))->toPlainText(), QStringLiteral("Second plate"));
    EXPECT_EQ(editor(page, QStringLiteral("fluorophore_id_editor_1"))->text(), QStringLiteral("HEX"));
    EXPECT_EQ(templateName->text(), QStringLiteral("Template 8"));
    EXPECT_EQ(count->text(), QStringLiteral("2 Chambers"));
}

TEST_F(ExperimentHeaderTest, ThePanelGrowsWithTheChannelsBeyondThreeFromTheNextShowOn)
{
    session.loginWithAllPermissions(L"admin");
    // Up to three channels keep the base height. The edit page goes from 160 to 220 for six
    // channels, 20 for each of the three extra ones; the results page goes from 150 to 190 for
    // four, 40 for a single extra one.
    const struct {
        bool editPage;
        std::vector<std::size_t> channels;
        int height;
    } cases[] = {
        {true, {0, 1, 2}, 160}, {true, {0, 1, 2, 3, 4, 5}, 220}, {false, {0, 2}, 150}, {false, {0, 1, 2, 3}, 190},
    };
    for (const auto& shape : cases) {
        // Three channels first, so that each page starts from its base height whatever the row
        // then loads.
        load(dataSet, headerExperiment({0, 1, 2}, 1));
        // The casts give both branches of the conditional one common type; the two page classes
        // have none of their own.
        QWidget* page = shape.editPage ? static_cast<QWidget*>(show<EditDataWidget>())
                                       : static_cast<QWidget*>(show<ViewResultsTableWithHeader>());
        QWidget* panel = page->findChild<QLabel*>(QStringLiteral("nb_chambers_label"))->parentWidget();
        const int base = shape.editPage ? 160 : 150;
        EXPECT_EQ(panel->height(), base);
        load(dataSet, headerExperiment(shape.channels, 2));
        EXPECT_EQ(panel->height(), base) << "until shown again";
        // The height is worked out on show, so the page must go through a full hide and show, with
        // its events processed.
        page->hide();
        page->show();
        QApplication::processEvents();
        EXPECT_EQ(panel->height(), shape.height) << shape.channels.size();
        // Removed by hand so that the pages of earlier rows do not pile up in the shared window.
        delete page;
    }
}

TEST_F(ExperimentHeaderTest, EditorsHaveTheRowsOfTheChannelsAndAreRebuiltOnlyForOtherChannels)
{
    session.loginWithAllPermissions(L"admin");
    // Channels with gaps, to tell a row taken from the channel number from one taken from the
    // position in the list. Channel 4 is the third entry and must stand in row 5, not in row 3.
    load(dataSet, headerExperiment({0, 2, 4}, 2));
    ExperimentalDetailsEditionWidget details(&dataSet);
    details.updateValues();
    for (const std::size_t channel : {0u, 2u, 4u}) {
        auto* fluorophore = details.findChild<QLineEdit*>("fluorophore_id_editor_" + QString::number(channel));
        auto* target = details.findChild<QLineEdit*>("target_id_editor_" + QString::number(channel));
        ASSERT_NE(fluorophore, nullptr) << channel;
        ASSERT_NE(target, nullptr) << channel;
        EXPECT_EQ(gridRowOf(fluorophore), int(channel) + 1);
        EXPECT_EQ(gridRowOf(target), int(channel) + 1);
        EXPECT_EQ(fluorophore->text(), "F" + QString::number(channel));
        EXPECT_EQ(target->text(), "T" + QString::number(channel));
    }
    EXPECT_EQ(details.findChild<QLineEdit*>(QStringLiteral("fluorophore_id_editor_1")), nullptr);
    // Asks anew on each call, so that the lists before and after a load can be compared.
    const auto editorsNow = [&details] { return details.findChildren<QLineEdit*>(); };
    const auto firstRows = editorsNow();

    load(dataSet, headerExperiment({0, 1, 2, 3, 4, 5}, 2));
    details.updateValues();
    // Widgets given up with deleteLater() stay among the children until this event is delivered.
    // No event loop runs here, so it is sent by hand; otherwise old editors could be counted with
    // the new ones.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto sixRows = editorsNow();
    // Two editors for each of the six channels, fluorophore and target.
    EXPECT_EQ(sixRows.size(), 12);
    // Only the addresses are compared. The first editors may be gone by now, so they must not be
    // dereferenced.
    for (auto* kept : firstRows) {
        EXPECT_FALSE(sixRows.contains(kept)) << "rebuilt";
    }

    // The same channels with another chamber count and one new name: the values differ while the
    // rows do not, so nothing needs rebuilding.
    auto same = headerExperiment({0, 1, 2, 3, 4, 5}, 3);
    same.setChannelFluorophoreId(5, L"ROX");
    load(dataSet, std::move(same));
    details.updateValues();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Equal pointers in equal order mean that the same widgets are still there, so a user would
    // not lose the cursor on a refresh.
    EXPECT_EQ(editorsNow(), sixRows) << "only refilled";
    EXPECT_EQ(details.findChild<QLineEdit*>(QStringLiteral("fluorophore_id_editor_5"))->text(), QStringLiteral("ROX"));
}

TEST_F(ExperimentHeaderTest, EachKeystrokeIsRecordedThenStored)
{
    session.loginWithAllPermissions(L"admin");
    auto* page = show<EditDataWidget>();
    load(dataSet, headerExperiment({0, 2, 4}, 2));
    auto* fluorophore = editor(page, QStringLiteral("fluorophore_id_editor_2"));
    ASSERT_NE(fluorophore, nullptr);
    fluorophore->clear();
    // Counted after clear(), since emptying the field is an edit too and could add an entry of its
    // own.
    const std::size_t before = entries().size();
    QTest::keyClicks(fluorophore, QStringLiteral("FAM"));
    const auto all = entries();
    // Three keys give three entries, each with the whole text so far and not just the new letter.
    ASSERT_EQ(all.size(), before + 3);
    EXPECT_EQ(all[before], L"Channel 2 fluorophore changed to: F");
    EXPECT_EQ(all[before + 1], L"Channel 2 fluorophore changed to: FA");
    EXPECT_EQ(all.back(), L"Channel 2 fluorophore changed to: FAM");
    EXPECT_EQ(dataSet.experiment().channels().at(2).fluorophoreId, L"FAM");
    EXPECT_TRUE(dataSet.isModified());

    // The field already holds T4 from the loaded experiment, so the typed letter is appended to
    // it.
    QTest::keyClicks(editor(page, QStringLiteral("target_id_editor_4")), QStringLiteral("X"));
    EXPECT_EQ(entries().back(), L"Channel 4 target changed to: T4X");
    EXPECT_EQ(dataSet.experiment().channels().at(4).targetId, L"T4X");
}

TEST_F(ExperimentHeaderTest, ARefusedEntryIsShownAndKeepsTheStoredName)
{
    // Nobody is logged in: the records refuse every entry.
    auto* page = show<EditDataWidget>();
    load(dataSet, headerExperiment({0, 2, 4}, 2));
    auto* fluorophore = editor(page, QStringLiteral("fluorophore_id_editor_2"));
    ASSERT_NE(fluorophore, nullptr);
    QString shown;
    // Prepared before the key press, because the pop-up opens while the key is being handled and
    // must be closed for keyClick() to return.
    TestSupport::answerNextPopUp(QStringLiteral("OK"), &shown);
    QTest::keyClick(fluorophore, Qt::Key_Backspace);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Unable to write the audit trail entry"))) << shown.toStdString();
    // Backspace would turn F2 into F. The entry is written before the value is stored, so a
    // refusal leaves the stored name alone, and the editor goes back to it.
    EXPECT_EQ(dataSet.experiment().channels().at(2).fluorophoreId, L"F2");
    EXPECT_EQ(fluorophore->text(), QStringLiteral("F2"));
    EXPECT_FALSE(dataSet.isModified());
}

TEST_F(ExperimentHeaderTest, WithoutChambersAnEditStoresAndRecordsNothing)
{
    session.loginWithAllPermissions(L"admin");
    // The channels exist, so the editors are built and accept typing, but there is no chamber for
    // the edit to belong to.
    load(dataSet, headerExperiment({0, 1}, 0));
    ExperimentalDetailsEditionWidget details(&dataSet);
    details.updateValues();
    QTest::keyClicks(details.findChild<QLineEdit*>(QStringLiteral("target_id_editor_1")), QStringLiteral("KRAS"));
    EXPECT_EQ(dataSet.experiment().channels().at(1).targetId, L"T1");
    EXPECT_TRUE(entries().empty());
    EXPECT_FALSE(dataSet.isModified());
}

TEST_F(ExperimentHeaderTest, TheScanningParametersShowFocusExposuresAndTheReaderDetails)
{
    ScanningParametersWidget scanning(&dataSet);
    // The data set is still empty here: the focus line is shown with a zero, while the chip type
    // has no line at all.
    scanning.updateValues();
    EXPECT_EQ(labelText(&scanning, QStringLiteral("Focus")), QStringLiteral("Focus: 0 mm"));
    EXPECT_EQ(labelText(&scanning, QStringLiteral("Chip Type")), QString()) << "no chamber yet";

    load(dataSet, headerExperiment({0, 1, 3}, 2));
    scanning.updateValues();
    // The focus is shown with six significant digits, so the label does not carry the full stored
    // value.
    EXPECT_EQ(labelText(&scanning, QStringLiteral("Focus")), QStringLiteral("Focus: 1.23457 mm"));
    EXPECT_EQ(labelText(&scanning, QStringLiteral("Scanner")), QStringLiteral("Scanner: SC-3"));
    EXPECT_EQ(labelText(&scanning, QStringLiteral("Mix")), QStringLiteral("Mix Name: Mix A"));
    EXPECT_EQ(labelText(&scanning, QStringLiteral("Kit")), QStringLiteral("Kit Name: Kit 9"));
    EXPECT_EQ(labelText(&scanning, QStringLiteral("Chip Type")), QStringLiteral("Chip Type: ilvo"));
    QLabel* exposure = nullptr;
    // This label has no name to find it by, so it is recognised by its text and its channel is
    // then checked through its row.
    for (auto* label : scanning.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("300 ms")) {
            exposure = label;
        }
    }
    ASSERT_NE(exposure, nullptr);
    // Row is channel number plus one, the same rule as for the editors, and the missing channel 2
    // leaves its row unused.
    EXPECT_EQ(gridRowOf(exposure), 4) << "channel 3's row";

    // Another experiment without chambers keeps the reader's lines.
    load(dataSet, headerExperiment({0, 1, 3}, 0));
    scanning.updateValues();
    EXPECT_EQ(labelText(&scanning, QStringLiteral("Chip Type")), QStringLiteral("Chip Type: ilvo"));
}

TEST_F(ExperimentHeaderTest, TheResultsPagesEditorsAreReadOnlyAndGreyAlsoWhenBuiltLater)
{
    session.loginWithAllPermissions(L"admin");
    auto* page = show<ViewResultsTableWithHeader>();
    load(dataSet, headerExperiment({0, 1}, 2));
    page->updateValues();
    const auto editors = [page] { return page->findChildren<QLineEdit*>(); };
    // Two channels with two editors each.
    ASSERT_EQ(editors().size(), 4);
    // More channels force new editors after the page was set up, and these must be made read-only
    // as well, not just the first four.
    load(dataSet, headerExperiment({0, 1, 2, 3, 4, 5}, 2));
    page->updateValues();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(editors().size(), 12);
    for (auto* lineEdit : editors()) {
        EXPECT_TRUE(lineEdit->isReadOnly()) << lineEdit->objectName().toStdString();
    }
    EXPECT_TRUE(page->findChild<QTextEdit*>(QStringLiteral("comment_editor"))->isReadOnly());
    auto* fluorophore = editor(page, QStringLiteral("fluorophore_id_editor_0"));
    // A style sheet reaches the palette only when the widget is polished, which Qt otherwise puts
    // off until it is shown. Without this call the colour read below could still be the default.
    fluorophore->ensurePolished();
    EXPECT_EQ(fluorophore->palette().color(QPalette::Text), QColor(QStringLiteral("gray")));

    // Built over the same data set while the results page still exists, which shows that being
    // read-only belongs to that page and not to the data.
    auto* editPage = show<EditDataWidget>();
    EXPECT_FALSE(editor(editPage, QStringLiteral("fluorophore_id_editor_0"))->isReadOnly());
}

} // namespace
} // namespace Vostra::Gui
