// The population editor through its buttons, fields and pop-ups: adding with the zones picked
// in the zone table, editing a population's name, colour, zones and specific negatives with
// APPLY or CANCEL, removing, and what the buttons allow without an experiment or the right;
// every change with its audit entry, written before the change.

#include "PopulationEditorFixture.h"

#include "datamodelsupport/ReaderAtEachSignal.h"

#include "experimentmvc/ColorEditor.h"
#include "gui/resources/ResourcePaths.h"
#include "libelectronicrecords/UserManagement.h"
#include "screens/populations/PopulationAttributesPopup.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QTranslator>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::Gui::Populations::Tests {
namespace {

// While it exists nobody is logged in, so that the records refuse every audit-trail entry.
class NobodyLoggedIn {
public:
    // The pointer in place is saved first, then replaced by the address of a member. An object of
    // this class must therefore stay where it was built, which is why the remove test holds it
    // through a unique_ptr.
    NobodyLoggedIn() : m_kept(LibElectronicRecords::userManagement)
    {
        LibElectronicRecords::userManagement = &m_nobody;
    }
    // The destructor body runs before the members are destroyed, so the global is back on the kept
    // manager before `m_nobody` goes and does not point to a dead object.
    ~NobodyLoggedIn() { LibElectronicRecords::userManagement = m_kept; }

private:
    LibElectronicRecords::UserManagement* m_kept;
    LibElectronicRecords::UserManagement m_nobody;
};

// Arms the watcher for the attributes pop-up: each refused name is typed and OK clicked, the
// error it brings read into `refusals` and closed; then `accepted` is typed and OK clicked, or
// without one the pop-up closed.
void nameNewPopulation(std::vector<QString> refused, boost::optional<QString> accepted, QStringList& refusals)
{
    // This has to be called before the click that opens the pop-up. The names are captured by
    // value because the watcher runs after this function has returned; `refusals` is captured by
    // reference, so the caller's list must outlive the pop-up.
    TestSupport::whenModalOpens([refused, accepted, &refusals](QWidget* modal) {
        // The cast is unchecked: the next modal to open after the arming must be the attributes
        // pop-up.
        auto* popup = static_cast<PopulationAttributesPopup*>(modal);
        for (const auto& name : refused) {
            // Armed inside the outer watcher and before the click on OK, since the error opens
            // during that click. The attributes pop-up stays open behind it and takes the next
            // name.
            TestSupport::whenModalOpens([&refusals](QWidget* error) {
                refusals << labelTexts(error);
                error->close();
            });
            popup->nameField()->setText(name);
            popup->okButton()->click();
        }
        if (!accepted) {
            popup->close();
            return;
        }
        popup->nameField()->setText(*accepted);
        popup->okButton()->click();
    });
}

bool isEditionPanelShown(const EditorPage& page)
{
    // isVisible() is true only when the parents are shown too, so this answers for a page whose
    // editor is on screen. During hide() it would be false even in edition.
    return page.editor->findChild<QWidget*>(QStringLiteral("population_edition_panel"))->isVisible();
}

TEST(PopulationEditor, AddRefusesATakenNameAndGivesTheNewPopulationTheZonesSelectedInTheTable)
{
    // A page starts with two populations: P at row 0 with zone 1, and Q at row 1 with zones 2 and
    // 3 and specific negatives. The first one added therefore lands at index 2.
    EditorPage page;
    page.clickZoneCell(1, LibOrvidQt::ZoneModel::NameColumn);
    // A plain click replaces the selection and a Ctrl click adds to it, which gives {1, 3}. The
    // ASSERT stops here if the table did not take both, as the zones checked further down come
    // from this selection.
    page.clickZoneCell(3, LibOrvidQt::ZoneModel::NameColumn, Qt::ControlModifier);
    ASSERT_EQ(page.zones->selectedZones(), (ZoneContainer_t{1, 3}));

    QStringList refusals;
    // "P" is taken and "p" is not: names are compared with their case. One refusal is expected,
    // then the same pop-up accepts the second name.
    nameNewPopulation({QStringLiteral("P")}, QStringLiteral("p"), refusals);
    page.add()->click();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.front().contains("This population name already exists."));
    ASSERT_EQ(page.dataSet.populationCount(), 3u);
    EXPECT_EQ(page.stored(2).name, "p");
    // 179, 124, 78 is #b37c4e, the colour that P has as well: a new population's colour need not
    // differ from those of the others.
    EXPECT_EQ(page.stored(2).color, QColor(179, 124, 78));
    EXPECT_EQ(page.stored(2).zones, (ZoneContainer_t{1, 3}));
    EXPECT_FALSE(page.stored(2).m_has_specific_negative_zones);
    // The new population becomes the current one in the editor, in the table's current index and
    // in its selection. The three are checked apart because a view can have a current row that is
    // not selected.
    EXPECT_EQ(page.editor->currentIndex(), 2);
    EXPECT_EQ(page.table->selectionModel()->currentIndex().row(), 2);
    EXPECT_TRUE(page.table->selectionModel()->isRowSelected(2, {}));
    EXPECT_EQ(page.lastEntry(), L"New population created: p with zones:\n\t-1\n\t-3");
    EXPECT_TRUE(page.edit()->isEnabled());
    EXPECT_TRUE(page.remove()->isEnabled());

    // Nothing selected in the zone table: a population without zones.
    page.zones->selectZones({});
    nameNewPopulation({}, QStringLiteral("Empty"), refusals);
    page.add()->click();
    ASSERT_EQ(page.dataSet.populationCount(), 4u);
    EXPECT_TRUE(page.stored(3).zones.empty());
    // Each zone of an entry is a line of its own after the colon, so an entry for no zone ends at
    // the colon.
    EXPECT_EQ(page.lastEntry(), L"New population created: Empty with zones:");

    // A closed pop-up adds nothing.
    const auto entries = page.entries().size();
    nameNewPopulation({}, boost::none, refusals);
    page.add()->click();
    EXPECT_EQ(page.dataSet.populationCount(), 4u);
    EXPECT_EQ(page.entries().size(), entries);
}

TEST(PopulationEditor, EditThenApplyStoresTheEditedNameColourAndZonesAfterRecordingThem)
{
    EditorPage page;
    // Starting an edition writes an entry of its own. Tests that count entries around APPLY or
    // CANCEL therefore take the count after this call.
    page.startEditing(0);
    EXPECT_EQ(page.lastEntry(), L"Edition started for population: P");
    EXPECT_TRUE(page.editor->isEditing());
    EXPECT_TRUE(isEditionPanelShown(page));
    // Add and Remove are off as long as the edition lasts and come back after APPLY.
    EXPECT_FALSE(page.add()->isEnabled());
    EXPECT_FALSE(page.remove()->isEnabled());
    auto* name = page.editor->findChild<QLineEdit*>(QStringLiteral("population_name_field"));
    EXPECT_EQ(name->text(), "P");

    // Unchanged, the entry shows the stored values.
    page.apply()->click();
    EXPECT_EQ(page.lastEntry(),
              L"Applying edition for population: P\n- Color: #b37c4e\n- Positive zones: \n\t-1\n- No negative zone defined");
    EXPECT_FALSE(page.editor->isEditing());
    EXPECT_FALSE(isEditionPanelShown(page));
    EXPECT_TRUE(page.add()->isEnabled());

    page.startEditing(0);
    // Typing goes in at the cursor, so the old name is selected first to be replaced; otherwise
    // "P" would stay in the field beside "Pneu". The field found in the first edition is the same
    // widget in the second.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Pneu"));
    // Armed before the click on the colour button, because the dialog opens during it. accept()
    // returns the current colour, so the colour must be set before it.
    TestSupport::whenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(QStringLiteral("#12ab34")));
        dialog->accept();
    });
    page.editor->findChild<OrvidGui::Vexor::ColorEditor*>()->click();
    // Zone 5 becomes positive too, by its "Positive" cell.
    page.clickZoneCell(5, LibOrvidQt::ZoneModel::PositiveColumn);
    // The edition works on a copy: zone 5 is in the edited population at once, while the stored
    // one keeps {1} until APPLY.
    EXPECT_EQ(page.editor->editedPopulation().zones, (ZoneContainer_t{1, 5}));
    EXPECT_EQ(page.stored(0).zones, (ZoneContainer_t{1})) << "nothing is stored before APPLY";
    page.apply()->click();
    EXPECT_EQ(page.stored(0).name, "Pneu");
    EXPECT_EQ(page.stored(0).color, QColor(QStringLiteral("#12ab34")));
    EXPECT_EQ(page.stored(0).zones, (ZoneContainer_t{1, 5}));
    // The entry carries the values about to be stored, the new name included, and not those the
    // edition started from.
    EXPECT_EQ(page.lastEntry(), L"Applying edition for population: Pneu\n- Color: #12ab34\n- Positive zones: "
                                L"\n\t-1\n\t-5\n- No negative zone defined");
    EXPECT_EQ(page.table->model()->index(0, 1).data().toString(), "Pneu");
}

// A plot that redraws at the data set's signals reads the populations on a pool thread, when
// it gets the read lock: it never finds the added population before its name, colour and zones
// are written (its row comes while the writer holds the lock), nor the edited one half replaced.
TEST(PopulationEditor, APlotRedrawingAtEachSignalFindsTheAddedAndTheAppliedPopulationWhole)
{
    EditorPage page;
    page.clickZoneCell(3, LibOrvidQt::ZoneModel::NameColumn);
    QStringList refusals;
    {
        // Built before the add, so that it is there for the signals the add sends. Its block ends
        // before the edition starts, so the two readers of this test do not overlap.
        TestSupport::ReaderAtEachSignal reader(page.dataSet, TestSupport::unnamedPopulations);
        nameNewPopulation({}, QStringLiteral("R"), refusals);
        page.add()->click();
        ASSERT_EQ(page.dataSet.populationCount(), 3u);
        EXPECT_EQ(page.stored(2).zones, (ZoneContainer_t{3}));
        EXPECT_EQ(reader.faults(), std::vector<std::string>());
        // An empty fault list proves something only if the reader did look at least once. The
        // skips show that at least one signal came while the data could not be read.
        EXPECT_GT(reader.looks(), 0);
        EXPECT_GT(reader.skips(), 0);
    }

    page.startEditing(2);
    auto* name = page.editor->findChild<QLineEdit*>(QStringLiteral("population_name_field"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Rho"));
    page.clickZoneCell(5, LibOrvidQt::ZoneModel::PositiveColumn);
    // The check runs on the reader's thread, so it reports by its return value, an empty string
    // meaning no fault. Two states are whole: R with {3}, and Rho with {3, 5}. Rho with {3}, the
    // name written and the zones not yet, would be a fault.
    TestSupport::ReaderAtEachSignal reader(page.dataSet, [](const ExperimentDataSet& dataSet) {
        const auto& edited = dataSet.population(Index(2));
        const bool before = edited.name == "R" && edited.zones == ZoneContainer_t{3};
        const bool after = edited.name == "Rho" && edited.zones == ZoneContainer_t{3, 5};
        return before || after ? std::string() : "population 2 half replaced";
    });
    page.apply()->click();
    EXPECT_EQ(page.stored(2).name, "Rho");
    EXPECT_EQ(page.stored(2).zones, (ZoneContainer_t{3, 5}));
    EXPECT_EQ(reader.faults(), std::vector<std::string>());
    EXPECT_GT(reader.looks(), 0);
}

TEST(PopulationEditor, SpecificNegativesWithoutAnyZoneAreAskedForAndNoKeepsTheEdition)
{
    // Closing the question counts as Yes here, unlike in the remove test, where closing counts as
    // No.
    const struct {
        const char* name;
        QString answer;
        Leave leave;
        bool stored;
    } cases[] = {{"No", QStringLiteral("No"), Leave::ByButton, false},
                 {"Yes", QStringLiteral("Yes"), Leave::ByButton, true},
                 {"closed", QString(), Leave::ByCloseAction, true}};
    for (const auto& c : cases) {
        // A new page for each case, since a stored answer would leave P with its negatives flag on
        // for the next one.
        EditorPage page;
        page.startEditing(0);
        // The button switches specific negatives on and shows their column, but no cell is
        // checked. The flag is then on with an empty list, and that combination is what makes
        // APPLY ask.
        page.clickNegativesButton(QStringLiteral("Edit Negatives"));
        EXPECT_FALSE(page.zones->zoneTable()->isColumnHidden(LibOrvidQt::ZoneModel::NegativeColumn)) << c.name;
        const auto entries = page.entries().size();
        QString question;
        answerNextPopUp(question, c.answer, c.leave);
        page.apply()->click();
        EXPECT_TRUE(question.contains("Are you sure not to define any negative droplet")) << c.name;
        EXPECT_EQ(page.editor->isEditing(), !c.stored) << c.name;
        // The flag and the list are stored apart: on with an empty list means that no droplet is
        // negative, while off means the default negatives.
        EXPECT_EQ(page.stored(0).m_has_specific_negative_zones, c.stored) << c.name;
        EXPECT_TRUE(page.stored(0).negative_zones.empty()) << c.name;
        if (c.stored) {
            // With the flag on, the entry has the "Negative zones" heading and nothing under it;
            // with the flag off it would say "No negative zone defined".
            EXPECT_EQ(page.lastEntry(), L"Applying edition for population: P\n- Color: #b37c4e\n- Positive zones: "
                                        L"\n\t-1\n- Negative zones: ")
                << c.name;
        } else {
            // With No, APPLY stops before it writes its entry, so the count stays at what it was
            // once the edition had started.
            EXPECT_EQ(page.entries().size(), entries) << c.name;
            EXPECT_TRUE(isEditionPanelShown(page)) << c.name;
        }
    }
}

TEST(PopulationEditor, NegativesCheckedInTheTableAreStoredAndRestoreDefaultDropsThem)
{
    EditorPage page;
    page.startEditing(0);
    page.clickNegativesButton(QStringLiteral("Edit Negatives"));
    page.clickZoneCell(0, LibOrvidQt::ZoneModel::NegativeColumn);
    page.clickZoneCell(6, LibOrvidQt::ZoneModel::NegativeColumn);
    // Two zones are checked, so APPLY goes through without the question; no answer is armed for
    // it. The positives stay at {1}: the two columns fill separate lists.
    page.apply()->click();
    EXPECT_TRUE(page.stored(0).m_has_specific_negative_zones);
    EXPECT_EQ(page.stored(0).negative_zones, (ZoneContainer_t{0, 6}));
    EXPECT_EQ(page.stored(0).zones, (ZoneContainer_t{1}));
    EXPECT_EQ(page.lastEntry(), L"Applying edition for population: P\n- Color: #b37c4e\n- Positive zones: "
                                L"\n\t-1\n- Negative zones: \n\t-0\n\t-6");

    // Population 1 has specific negatives: Restore Default, then APPLY, stores the flag off.
    page.startEditing(1);
    page.clickNegativesButton(QStringLiteral("Restore Default"));
    // No question comes here either, although the list ends up empty: Restore Default turned the
    // flag off, and the question is asked only with the flag on.
    page.apply()->click();
    EXPECT_FALSE(page.stored(1).m_has_specific_negative_zones);
    EXPECT_TRUE(page.stored(1).negative_zones.empty());
    EXPECT_EQ(page.lastEntry(), L"Applying edition for population: Q\n- Color: #008080\n- Positive zones: "
                                L"\n\t-2\n\t-3\n- No negative zone defined");
}

TEST(PopulationEditor, CancelShowsTheStoredPopulationAgainNegativeColumnIncludedAndWritesNothing)
{
    // Row 0 has no specific negatives and its column is hidden at rest; row 1 has some and its
    // column is shown. CANCEL must bring back either state, although both cases open the column
    // during the edition.
    const struct {
        int row;
        bool negativesShown;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        EditorPage page;
        // A copy, because `after` below refers to the population in the data set; a reference here
        // would compare the population with itself.
        const Population before = page.stored(static_cast<std::size_t>(c.row));
        page.startEditing(c.row);
        const auto entries = page.entries().size();
        // Positives, negatives and name are all changed, so that each of the comparisons below has
        // something that CANCEL must undo.
        page.clickZoneCell(7, LibOrvidQt::ZoneModel::PositiveColumn);
        page.clickNegativesButton(QStringLiteral("Edit Negatives"));
        page.clickZoneCell(5, LibOrvidQt::ZoneModel::NegativeColumn);
        auto* name = page.editor->findChild<QLineEdit*>(QStringLiteral("population_name_field"));
        QTest::keyClicks(name, QStringLiteral("x"));
        page.cancel()->click();

        const Population& after = page.stored(static_cast<std::size_t>(c.row));
        EXPECT_EQ(after.name, before.name) << c.row;
        EXPECT_EQ(after.zones, before.zones) << c.row;
        EXPECT_EQ(after.negative_zones, before.negative_zones) << c.row;
        EXPECT_EQ(page.entries().size(), entries) << c.row;
        EXPECT_FALSE(page.editor->isEditing()) << c.row;
        // The zone model feeds the table, so it is checked besides the data set: the stored zones
        // could be intact while the table still showed 7 as positive.
        EXPECT_EQ(page.zoneModel().positiveZones(), before.zones) << c.row;
        EXPECT_EQ(page.zoneModel().negativeZones(), before.negative_zones) << c.row;
        EXPECT_EQ(page.zones->zoneTable()->isColumnHidden(LibOrvidQt::ZoneModel::NegativeColumn), !c.negativesShown)
            << c.row;
        EXPECT_FALSE(page.zones->delegate()->isEditionMode()) << c.row;
        EXPECT_FALSE(page.zones->delegate()->isNegativeEditionEnabled()) << c.row;
    }
}

TEST(PopulationEditor, ApplyRefusesAnotherPopulationsNameAndStaysInEdition)
{
    EditorPage page;
    page.startEditing(0);
    auto* name = page.editor->findChild<QLineEdit*>(QStringLiteral("population_name_field"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Q"));
    // Counted after the start of the edition, which wrote its own entry. The refused APPLY must
    // add none, since the name is checked before the entry is written.
    const auto entries = page.entries().size();
    QString error;
    answerNextPopUp(error);
    page.apply()->click();
    EXPECT_TRUE(error.contains("This population name already exists.")) << error.toStdString();
    EXPECT_TRUE(page.editor->isEditing());
    EXPECT_EQ(page.stored(0).name, "P");
    EXPECT_EQ(page.entries().size(), entries);

    // Another case is another name.
    name->selectAll();
    // The edition that was refused goes on: the name is corrected and APPLY clicked again without
    // a new start.
    QTest::keyClicks(name, QStringLiteral("q"));
    page.apply()->click();
    EXPECT_FALSE(page.editor->isEditing());
    EXPECT_EQ(page.stored(0).name, "q");
}

TEST(PopulationEditor, RemoveAsksAndOnlyYesWithItsEntryAcceptedRemovesThePopulation)
{
    // "entry refused" answers Yes like the last case but cannot write its entry, and the
    // population must then stay: the entry is a condition of the removal, not a report after it.
    const struct {
        const char* name;
        QString answer;
        Leave leave;
        bool refused;
        bool removed;
    } cases[] = {{"No", QStringLiteral("No"), Leave::ByButton, false, false},
                 {"closed", QString(), Leave::ByCloseAction, false, false},
                 {"Escape", QString(), Leave::ByEscape, false, false},
                 {"entry refused", QStringLiteral("Yes"), Leave::ByButton, true, false},
                 {"Yes", QStringLiteral("Yes"), Leave::ByButton, false, true}};
    for (const auto& c : cases) {
        EditorPage page;
        page.pickPopulation(0);
        const auto entries = page.entries().size();
        QString question;
        QString error;
        // Declared outside the watcher, so that nobody is logged in from the opening of the
        // question until the click has returned.
        std::unique_ptr<NobodyLoggedIn> loggedOut;
        TestSupport::whenModalOpens([&](QWidget* modal) {
            question = labelTexts(modal);
            if (c.refused) {
                // The session ends while the question is open.
                loggedOut = std::make_unique<NobodyLoggedIn>();
                // The watcher for the error is armed before the question is left, because leaving
                // it with Yes leads straight to the entry that is refused.
                answerNextPopUp(error);
            }
            leavePopUp(modal, c.answer, c.leave);
        });
        page.remove()->click();
        // On an empty pointer this does nothing, so the line serves the cases that never logged
        // out as well.
        loggedOut.reset();
        EXPECT_TRUE(question.contains("Are you sure you want to remove this population?")) << c.name;
        EXPECT_EQ(page.dataSet.populationCount(), c.removed ? 1u : 2u) << c.name;
        if (c.removed) {
            EXPECT_EQ(page.lastEntry(), L"Population removed: P") << c.name;
            EXPECT_EQ(page.stored(0).name, "Q") << c.name;
            // The population that took the row is current, selected and shown.
            EXPECT_EQ(page.editor->currentIndex(), 0) << c.name;
            EXPECT_TRUE(page.table->selectionModel()->isRowSelected(0, {})) << c.name;
            // {2, 3} are the zones of Q, which moved from row 1 to row 0. The index stays 0 while
            // the population behind it changes, so the zone table must be filled again even though
            // the current row has the same number.
            EXPECT_EQ(page.zoneModel().positiveZones(), (ZoneContainer_t{2, 3})) << c.name;
        } else {
            EXPECT_EQ(page.entries().size(), entries) << c.name;
        }
        // `error` stays empty when no error pop-up was armed, so one comparison covers both
        // outcomes.
        EXPECT_EQ(error.contains("Unable to write the audit trail entry"), c.refused) << error.toStdString();
    }
}

TEST(PopulationEditor, WithNoPopulationLeftRemoveAndEditAreDisabled)
{
    EditorPage page;
    for (int left = 2; left > 0; --left) {
        // Row 0 each time: once P is removed, Q has moved up to it. The counts after the two
        // passes are 1 and 0.
        page.pickPopulation(0);
        QString question;
        answerNextPopUp(question, QStringLiteral("Yes"));
        page.remove()->click();
        ASSERT_EQ(page.dataSet.populationCount(), static_cast<std::size_t>(left - 1));
    }
    // -1 stands for no current population. Edit and Remove need one and go off; Add does not and
    // stays on.
    EXPECT_EQ(page.editor->currentIndex(), -1);
    EXPECT_FALSE(page.remove()->isEnabled());
    EXPECT_FALSE(page.edit()->isEnabled());
    EXPECT_TRUE(page.add()->isEnabled());
}

TEST(PopulationEditor, WithoutAnExperimentEachButtonShowsTheNoExperimentMessageAndChangesNothing)
{
    EditorPage page(false);
    for (auto* button : {page.add(), page.remove(), page.edit()}) {
        QString shown;
        answerNextPopUp(shown);
        // click() does nothing on a disabled button, so the signal is emitted directly to reach
        // the editor's handler whatever the button's state.
        emit button->clicked(false);
        EXPECT_TRUE(shown.contains("Please load an experiment to use this feature.")) << button->text().toStdString();
    }
    EXPECT_EQ(page.dataSet.populationCount(), 0u);
    EXPECT_FALSE(page.editor->isEditing());
}

TEST(PopulationEditor, WithoutEditionOrTheRightTheButtonsStayDisabledAndDoNothing)
{
    // Two separate reasons to refuse: the host switches edition off, or the logged-in user lacks
    // the right. In the second case the host then allows edition, which must not outweigh the
    // missing right.
    for (const bool hostRefuses : {true, false}) {
        EditorPage page;
        if (hostRefuses) {
            page.editor->setEditionEnabled(false);
        } else {
            page.session.loginWithoutPermissions(L"reader");
            page.editor->setEditionEnabled(true);
        }
        const auto disabled = [&] {
            return !page.add()->isEnabled() && !page.remove()->isEnabled() && !page.edit()->isEnabled();
        };
        EXPECT_TRUE(disabled()) << hostRefuses;
        // Picking a population and showing the page again are moments when the editor may update
        // its buttons; neither may turn them on.
        page.pickPopulation(1);
        EXPECT_TRUE(disabled()) << hostRefuses;
        page.editor->hide();
        page.editor->show();
        EXPECT_TRUE(disabled()) << hostRefuses;
        bool opened = false;
        for (auto* button : {page.add(), page.remove(), page.edit()}) {
            // No pop-up is the expected outcome, so this watcher gets 200 ms and an empty last
            // action. The 250 ms wait after the signal outlasts it, so that it is over before the
            // next button's watcher is armed.
            TestSupport::whenModalOpens(
                [&opened](QWidget* modal) {
                    // The modal is recorded and closed, so that a pop-up opened by mistake fails
                    // the test instead of blocking it.
                    opened = true;
                    modal->close();
                },
                200, [] {});
            emit button->clicked(false);
            QTest::qWait(250);
        }
        EXPECT_FALSE(opened) << hostRefuses;
        EXPECT_FALSE(page.editor->isEditing()) << hostRefuses;
        EXPECT_EQ(page.dataSet.populationCount(), 2u) << hostRefuses;
    }
}

TEST(PopulationEditor, PopulationsThatGoElsewhereMoveTheCurrentOneAndAnEditedOneThatGoesEndsTheEdition)
{
    EditorPage page;
    page.startEditing(1);
    // Another screen removes the population above: the edited one keeps its edition.
    page.dataSet.removePopulation(Index(0));
    EXPECT_TRUE(page.editor->isEditing());
    // The edited Q moved from index 1 to 0 with the removal above it. The edition has to follow
    // the population and not the number, or APPLY would aim at an index that is gone.
    EXPECT_EQ(page.editor->currentIndex(), 0);
    page.apply()->click();
    // rfind from position 0 can match at the start only, so this tests how the entry begins and
    // leaves the rest open.
    EXPECT_EQ(page.lastEntry().rfind(L"Applying edition for population: Q", 0), 0u);

    page.startEditing(0);
    // Q is now the one population left and the edited one. With it gone, the edition closes by
    // itself and no population is current.
    page.dataSet.removePopulation(Index(0));
    EXPECT_FALSE(page.editor->isEditing());
    EXPECT_FALSE(isEditionPanelShown(page));
    EXPECT_EQ(page.editor->currentIndex(), -1);
    EXPECT_FALSE(page.edit()->isEnabled());
}

TEST(PopulationEditor, ShowingThePageAgainShowsTheCurrentZonesAndKeepsTheEditedOnes)
{
    EditorPage page;
    page.pickPopulation(1);
    // Selecting in the zone table outside an edition does not change the population, so showing
    // the page again brings back Q's {2, 3} in place of {6}.
    page.zones->selectZones({6});
    page.editor->hide();
    page.editor->show();
    EXPECT_EQ(page.zones->selectedZones(), (ZoneContainer_t{2, 3}));

    page.startEditing(0);
    page.clickZoneCell(4, LibOrvidQt::ZoneModel::PositiveColumn);
    page.editor->hide();
    page.editor->show();
    // In edition the page must be filled from the edited copy. Filled from the stored population
    // it would show {1}, and zone 4 would be lost by a mere change of page.
    EXPECT_EQ(page.editor->editedPopulation().zones, (ZoneContainer_t{1, 4}));
    EXPECT_EQ(page.zoneModel().positiveZones(), (ZoneContainer_t{1, 4}));
}

TEST(PopulationEditor, TheExamplePopUpShowsThePictureAndClosesOnEscape)
{
    EditorPage page;
    page.startEditing(0);
    bool pictured = false;
    bool closed = false;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* picture = modal->findChild<QLabel*>(QStringLiteral("specific_negatives_example"));
        // A pixmap whose image could not be loaded is null, so this tells a label with its picture
        // from one left blank.
        pictured = picture != nullptr && !picture->pixmap()->isNull();
        QTest::keyClick(modal, Qt::Key_Escape);
        // The key event is handled before keyClick returns, so the visibility can be read at once.
        closed = !modal->isVisible();
    });
    page.editor->findChild<LibOrvidGui::CollapsableGroupBox*>(QStringLiteral("specific_negatives_section"))
        ->setCollapsed(false);
    page.editor->findChild<QPushButton*>(QStringLiteral("specific_negatives_example_button"))->click();
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(closed);
}

// The example button's icon, drawn on what the button shows around it, differs clearly from it:
// a light icon on the light section would show nothing.
TEST(PopulationEditor, TheExampleButtonsIconStandsOutFromTheSection)
{
    EditorPage page;
    page.startEditing(0);
    // The button lies in a section that can be collapsed. It must be open for the button to be
    // visible and for grab() to show it as the user sees it.
    page.editor->findChild<LibOrvidGui::CollapsableGroupBox*>(QStringLiteral("specific_negatives_section"))
        ->setCollapsed(false);
    auto* button = page.editor->findChild<QPushButton*>(QStringLiteral("specific_negatives_example_button"));
    ASSERT_TRUE(button->isVisible());
    // A pixel just inside the corner, taken as what surrounds the icon.
    const QColor background = button->grab().toImage().pixelColor(1, 1);

    QImage drawn(button->iconSize(), QImage::Format_ARGB32);
    drawn.fill(background);
    {
        QPainter painter(&drawn);
        // The icon is drawn over the sampled background, so its transparent parts take that colour
        // and do not count as contrast. The block ends the painter before the pixels are read.
        painter.drawPixmap(0, 0, button->icon().pixmap(button->iconSize()));
    }
    const auto lightness = [](const QColor& colour) { return colour.lightness(); };
    int contrasting = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // Lightness runs from 0 to 255. On a background of 240, a pixel of 144 or darker
            // counts (240 - 144 = 96) and one of 150 does not.
            contrasting += std::abs(lightness(drawn.pixelColor(x, y)) - lightness(background)) >= 96 ? 1 : 0;
        }
    }
    // A tenth of the pixels is enough, as an icon is largely empty: for one of 20 x 20 that is 400
    // / 10 = 40 pixels.
    EXPECT_GE(contrasting, drawn.width() * drawn.height() / 10) << "background " << background.name().toStdString();
}

TEST(PopulationEditor, TheEnglishCatalogueShowsTheExampleButtonAndTheNegativesQuestionInTheirLongForm)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    // Installed before the page is built, so that texts translated at construction are in the long
    // form too. The block below destroys the page before the catalogue is removed.
    QCoreApplication::installTranslator(&catalogue);
    {
        EditorPage page;
        // The button is looked up by its text, so finding it is the proof that the translated text
        // is shown.
        EXPECT_NE(page.button(QStringLiteral("See an example")), nullptr);
        page.startEditing(0);
        page.clickNegativesButton(QStringLiteral("Edit Negatives"));
        QString question;
        answerNextPopUp(question, QStringLiteral("No"));
        page.apply()->click();
        EXPECT_TRUE(question.contains("Are you sure not to define any negative droplet?\nDefault negative droplets are "
                                      "all droplets except positive ones; they can be recovered by clicking on Restore "
                                      "Default."))
            << question.toStdString();
    }
    // The translator is global to the application: left installed, it would change the texts that
    // later tests look for.
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace
} // namespace Vostra::Gui::Populations::Tests
