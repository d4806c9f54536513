/*
 * Drives the edit page and the results page over one shared data set: a selection made on either
 * page must reach the data set, a chamber removal passes through a pop-up and leaves an audit
 * entry, and a user without permissions can neither edit nor sort. Each test logs in before
 * calling show(), because show() ends by having both pages check their permissions. After show()
 * only the edit page has been shown, so a test that clicks in the results table swaps the pages
 * itself. Pop-up answers are armed before the action that opens the pop-up.
 */
#include "HeaderExperiments.h"

#include "screens/experiment/EditDataWidget.h"
#include "screens/experiment/ViewResultsTableWithHeader.h"

#include "datamodelsupport/ServiceSession.h"
#include "gui/experimentmvc/EditionView.h"
#include "gui/experimentmvc/ViewResultsTable.h"
#include "guitestsupport/PopUpAnswer.h"
#include "guitestsupport/StandInMainWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using HeaderTests::headerExperiment;
using HeaderTests::load;
using LibOrvidQt::ExperimentMvc::SortedIndex;

// Both table pages over one data set of four chambers, under a stand-in main window.
class TablePagesTest : public ::testing::Test {
protected:
    // Both pages are built before load(), so they exist when the experiment is announced as
    // loaded. The permission checks follow the load and use the login the test made beforehand.
    void show(std::size_t chambers = 4)
    {
        window.placeAt(QRect(50, 50, 1400, 800));
        editPage = new EditDataWidget(&dataSet, &window);
        resultsPage = new ViewResultsTableWithHeader(&dataSet, &window);
        load(dataSet, headerExperiment({0, 1}, chambers));
        editPage->checkPermissions();
        resultsPage->checkPermissions();
        editPage->resize(1400, 800);
        resultsPage->resize(1400, 800);
        window.show();
        editPage->show();
        // Lets the pending show and layout events run before a test reads widgets or clicks on
        // them.
        QApplication::processEvents();
    }

    ExperimentMvc::EditionView* editTable() const { return editPage->findChild<ExperimentMvc::EditionView*>(); }
    ExperimentMvc::ViewResultsTable* resultsTable() const
    {
        return resultsPage->findChild<ExperimentMvc::ViewResultsTable*>();
    }
    // Found by object name: if the button is renamed, this returns null and the tests that click
    // it crash.
    QPushButton* removeButton() const
    {
        return editPage->findChild<QPushButton*>(QStringLiteral("EditViewRemoveChamberButton"));
    }

    // Reads the experiment itself in its own order, not a table, so the result does not depend on
    // how a view is sorted or refreshed.
    std::vector<std::wstring> chamberIds() const
    {
        std::vector<std::wstring> ids;
        for (std::uint64_t number = 0; number < dataSet.experiment().chamberCount(); ++number) {
            ids.push_back(dataSet.experiment().chamber(LibOrvid::Index(number)).chamberId());
        }
        return ids;
    }

    std::vector<int> selectedRows(const QAbstractItemView& view) const
    {
        std::vector<int> rows;
        for (const auto& index : view.selectionModel()->selectedRows()) {
            rows.push_back(index.row());
        }
        // The selection model promises no row order; sorting lets the tests compare with a fixed
        // list.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Members are destroyed in reverse order: the window goes before the data set the pages were
    // built on, and the session goes last.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    TestSupport::StandInMainWindow window;
    EditDataWidget* editPage = nullptr;
    ViewResultsTableWithHeader* resultsPage = nullptr;
};

TEST_F(TablePagesTest, ASelectionInTheEditTableBecomesTheDataSetsAndShowsOnTheResultsPage)
{
    session.loginWithAllPermissions(L"admin");
    show();
    // Indices count from 0, so these are the second and fourth of the four chambers.
    editPage->setChamberSelection({SortedIndex(1), SortedIndex(3)});
    EXPECT_EQ(dataSet.currentSelection(), (QList<SortedIndex>{SortedIndex(1), SortedIndex(3)}));
    // As the shell does on switching pages.
    resultsPage->setChamberSelection(dataSet.currentSelection());
    EXPECT_EQ(selectedRows(*resultsTable()), (std::vector<int>{1, 3}));
    // And the other way.
    resultsPage->selectChamber(SortedIndex(2));
    // Selecting one chamber replaces the earlier selection of 1 and 3 instead of adding to it.
    EXPECT_EQ(dataSet.currentSelection(), QList<SortedIndex>{SortedIndex(2)});
}

TEST_F(TablePagesTest, RemovalAsksAndOnlyYesRemovesTheSelectedChambersWithItsEntry)
{
    session.loginWithAllPermissions(L"admin");
    show();
    editPage->setChamberSelection({SortedIndex(1), SortedIndex(2)});
    // The trail may already hold entries, so its length now is the position of the first entry the
    // removal adds.
    const std::size_t entries = dataSet.experiment().auditTrail().size();
    for (const QString& answer : {QStringLiteral("No"), QStringLiteral("Cancel"), QString()}) {
        QString question;
        // The question is checked straight after the click, so the pop-up must open and be
        // answered within click().
        TestSupport::answerNextPopUp(answer, &question);
        removeButton()->click();
        EXPECT_TRUE(question.contains(QStringLiteral("This chamber will be removed"))) << question.toStdString();
        EXPECT_EQ(chamberIds(), (std::vector<std::wstring>{L"A1", L"A2", L"A3", L"A4"})) << answer.toStdString();
        EXPECT_EQ(dataSet.experiment().auditTrail().size(), entries);
    }

    TestSupport::answerNextPopUp(QStringLiteral("Yes"));
    removeButton()->click();
    // Rows 1 and 2 held A2 and A3, which leaves A1 and A4.
    EXPECT_EQ(chamberIds(), (std::vector<std::wstring>{L"A1", L"A4"}));
    const auto& trail = dataSet.experiment().auditTrail();
    // An assertion that ends the test, since trail[entries] below would otherwise read past the
    // end.
    ASSERT_GT(trail.size(), entries);
    EXPECT_EQ(trail[entries].message, L"Chambers have been removed:\n-A2\n-A3") << "before the renumbering";
    // The selection moves to row 0, that is A1, and the data set follows the table.
    EXPECT_EQ(selectedRows(*editTable()), std::vector<int>{0});
    EXPECT_EQ(dataSet.currentSelection(), QList<SortedIndex>{SortedIndex(0)});

    // The last ones: nothing is left to select.
    editPage->setChamberSelection({SortedIndex(0), SortedIndex(1)});
    TestSupport::answerNextPopUp(QStringLiteral("Yes"));
    removeButton()->click();
    EXPECT_TRUE(chamberIds().empty());
    EXPECT_TRUE(selectedRows(*editTable()).empty());
}

TEST_F(TablePagesTest, ARefusedRemovalEntryIsShownAndRemovesNothing)
{
    session.loginWithAllPermissions(L"admin");
    show();
    editPage->setChamberSelection({SortedIndex(0)});
    // Nobody is logged in any more: the records refuse the entry.
    auto refusing = TestSupport::ServiceSession::regulated();
    QString shown;
    // Two pop-ups come in turn: the removal question gets "Yes", then the error message gets "OK".
    TestSupport::answerNextPopUps({QStringLiteral("Yes"), QStringLiteral("OK")}, &shown);
    // Calls the table's slot by name, so the state of the button plays no part. If the name no
    // longer resolves, no pop-up opens and the check on the text fails.
    QMetaObject::invokeMethod(editTable(), "removeClicked");
    EXPECT_TRUE(shown.contains(QStringLiteral("Unable to write the audit trail entry"))) << shown.toStdString();
    // The question was answered with "Yes", yet all four chambers stay: a removal that cannot be
    // recorded is not carried out.
    EXPECT_EQ(chamberIds().size(), 4u);
}

TEST_F(TablePagesTest, WithoutTheAnalysePermissionNothingCanBeEditedNorSorted)
{
    session.loginWithoutPermissions(L"reader");
    show();
    EXPECT_EQ(editTable()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(removeButton()->isEnabled());
    EXPECT_FALSE(editPage->findChild<QLineEdit*>(QStringLiteral("fluorophore_id_editor_0"))->isEnabled());
    EXPECT_FALSE(editPage->findChild<QTextEdit*>(QStringLiteral("comment_editor"))->isEnabled());

    // The header needs a visible, laid-out page to take mouse clicks, so the results page replaces
    // the edit page.
    editPage->hide();
    resultsPage->show();
    QApplication::processEvents();
    // Reads column 0 from top to bottom on each call, so a changed row order shows up as a
    // different list.
    const auto namesByRow = [this] {
        std::vector<QString> names;
        for (int row = 0; row < resultsTable()->model()->rowCount(); ++row) {
            names.push_back(resultsTable()->model()->index(row, 0).data().toString());
        }
        return names;
    };
    const auto before = namesByRow();
    QHeaderView* header = resultsTable()->header();
    const int droplets = 2;
    // Two clicks on one section would sort by it and then flip the direction if sorting were on.
    // The point lies 10 pixels inside the section, away from its left edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(droplets) + 10, header->height() / 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(droplets) + 10, header->height() / 2));
    EXPECT_EQ(namesByRow(), before);
    EXPECT_FALSE(resultsTable()->isSortingEnabled());
    EXPECT_FALSE(resultsTable()->isExpanded()) << "starts folded";
}

} // namespace
} // namespace Vostra::Gui
