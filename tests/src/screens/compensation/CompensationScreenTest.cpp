// The spillover compensation screen: its plots and editor, editing, typing, loading, saving,
// applying, resetting and computing a matrix, its permissions, chamber selection and pages.

#include "CompensationScreenFixture.h"

#include "screens/compensation/CompensationChamberSelection.h"
#include "screens/compensation/CompensationComputationWidget.h"
#include "screens/compensation/CompensationEditing.h"
#include "screens/compensation/CompensationThresholdSelectionWidget.h"
#include "screens/export/ExportWidgetAdaptor.h"
#include "screens/plotexport/PlotExporter.h"
#include "screens/widgets/PlotNavigationWidget.h"

#include "gui/widgets/LeftMenu.h"
#include "gui/experimentmvc/ChamberListWidget.h"
#include "liborvidqt/compensation/CompensationFile.h"
#include "liborvidqt/compensation/CompensationJson.h"
#include "libutils/TextConversion.h"
#include "zoningeditor/PlotNavigator.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::Gui::CompensationTests {
namespace {

using LibOrvid::Compensation;
using LibOrvid::CompensationWithName;

// Compared in full with the text of a pop-up, line break included. The same message is expected
// from typing a singular value and from Edit, Reset and Save on a singular grid.
const QString singularMessage = QStringLiteral(
    "Spillover compensation cannot be applied because the excitation matrix is not invertible.\nCheck your "
    "coefficient values.");
// One message stands for each way a file can fail to load, so the file cases below differ only in
// how the path or its bytes are bad.
const QString unreadableFile =
    QStringLiteral("The spillover compensation file cannot be loaded.\nCheck that your input file is not corrupted.");
// Audit entry written when an edit begins. Tests compare whole lists against it, so an edit that
// starts twice or not at all shows up as a wrong count.
const std::wstring editStarted = L"Manual edition of the compensation matrix started.";

// A matrix with 0.2 of channel 0 in channel 1, 0.05 of channel 2 in channel 0, and background levels.
Compensation spillover()
{
    // Nine coefficients, then three background levels. Coefficients are grouped by fluorophore, so
    // channel c of fluorophore f sits at 3 * f + c: 0.2 at index 1 is coefficient(1, 0), and 0.05
    // at index 6 is coefficient(0, 2).
    return Compensation(std::vector<double>{1, 0.2, 0, 0, 1, 0, 0.05, 0, 1, 1000.25, 998.5, 1001});
}

// Gives x before y. The order matters in the comparisons: (0, 2) and (2, 0) are different plots.
std::pair<std::size_t, std::size_t> channelsOf(const CompensationDotplot2d* plot)
{
    return {plot->xChannel(), plot->yChannel()};
}

TEST(CompensationScreen, ANewScreenShowsThreePlotsADisabledEditorAndBothNames)
{
    // Built without the fixture, so no channel configuration, permission check or experiment load
    // has run: the checks see the state the constructor alone leaves. The experiment only lends
    // its window, and the data set given to the screen is an empty one.
    ControlExperiment experiment;
    LibOrvidQt::Data::ExperimentDataSet empty;
    // Declared after the window and the data set it points to, so it is destroyed before them.
    CompensationWidget screen(&empty, &experiment.window);
    auto* pages = screen.plotPages();
    const auto& plots = pages->plots();
    using Cell = CompensationWidget2d::Cell;
    EXPECT_EQ(channelsOf(plots.at(Cell(0, 0))), (std::pair<std::size_t, std::size_t>(0, 1)));
    EXPECT_EQ(channelsOf(plots.at(Cell(0, 1))), (std::pair<std::size_t, std::size_t>(2, 1)));
    EXPECT_EQ(channelsOf(plots.at(Cell(1, 0))), (std::pair<std::size_t, std::size_t>(0, 2)));
    auto* grid = qobject_cast<QGridLayout*>(pages->layout());
    ASSERT_NE(grid, nullptr);
    // Reads where the layout really put a plot, since the key in plots() alone would not prove it.
    // The spans are fetched because getItemPosition wants them, but only row and column are
    // compared: Cell(0, 1) must be at row 0, column 1.
    const auto cellOf = [&](QWidget* widget) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rows, &columns);
        return std::make_pair(row, column);
    };
    EXPECT_EQ(cellOf(plots.at(Cell(0, 0))), std::make_pair(0, 0));
    EXPECT_EQ(cellOf(plots.at(Cell(0, 1))), std::make_pair(0, 1));
    EXPECT_EQ(cellOf(plots.at(Cell(1, 0))), std::make_pair(1, 0));

    EXPECT_FALSE(pages->matrixEditor()->isEnabled());
    QStringList headers;
    for (auto* label : pages->matrixEditor()->findChildren<QLabel*>()) {
        headers << label->text();
    }
    for (const char* name : {"Blue", "Teal", "Red"}) {
        EXPECT_TRUE(headers.contains(QString::fromLatin1(name))) << name;
    }
    EXPECT_FALSE(headers.contains(QStringLiteral("Green")));
    for (const char* name : {"Apply", "Reset"}) {
        // Without this flag a missing button would pass unnoticed, because the loop would then
        // check nothing.
        bool found = false;
        for (auto* button : pages->findChildren<QPushButton*>()) {
            if (button->text() == QString::fromLatin1(name)) {
                found = true;
                EXPECT_FALSE(button->isEnabled()) << name;
            }
        }
        EXPECT_TRUE(found) << name;
    }
    // Both lines are present even with no matrix edited or applied; the names after the colons are
    // just empty.
    EXPECT_EQ(pages->findChild<QLabel*>(QStringLiteral("label_compensation_name"))->text(),
              QStringLiteral("Filename used for edited matrix: \nFilename used for applied matrix: "));
}

TEST(CompensationScreen, ChannelConfigurationsPairTheirChannels)
{
    // Three channels a, b, c give (a, b), (c, b), (a, c), so {0, 2, 4} gives (0, 2), (4, 2), (0,
    // 4). With four channels each plot has channel 1 on y, and six channels are split into three
    // pairs that share no channel.
    const struct {
        std::vector<std::size_t> channels;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
    } cases[] = {
        {{0, 2, 4}, {{0, 2}, {4, 2}, {0, 4}}},
        {{0, 1, 2, 3}, {{0, 1}, {2, 1}, {3, 1}}},
        {{0, 1, 2, 3, 4, 5}, {{0, 5}, {2, 4}, {3, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels.size());
        CompensationScreen t(c.channels);
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (auto* plot : t.plots()) {
            pairs.push_back(channelsOf(plot));
        }
        // Compares the lists in plot order, so a right pair in the wrong cell fails too.
        EXPECT_EQ(pairs, c.pairs);
    }
}

TEST(CompensationScreen, EditStartsFromTheMatrixInForceAndWithdrawsIt)
{
    CompensationScreen t;
    // Set directly on the data set, which does not pass through newCompensation: t.applied stays
    // empty, and the single entry found later is the one Edit caused. The screen learns of the
    // matrix only through onExperimentLoaded.
    t.dataSet().setCompensation(CompensationWithName{L"ctrl.zvm", spillover()});
    t.screen->onExperimentLoaded();
    EXPECT_TRUE(t.button("Reset")->isEnabled());
    EXPECT_FALSE(t.button("Apply")->isEnabled());
    // Connected after the set-up, so that it counts the signals of the Edit click alone.
    QSignalSpy edited(t.pages, &CompensationWidget2d::compensationEdited);

    t.button("Edit")->click();
    EXPECT_TRUE(t.pages->matrixEditor()->isEnabled());
    EXPECT_TRUE(t.button("Apply")->isEnabled());
    EXPECT_TRUE(t.button("Reset")->isEnabled());
    // The matrix moves from the data set to the plots: they preview it, while Edit puts an unnamed
    // identity in force through newCompensation. The name moves with it, from the applied to the
    // edited line of the label.
    EXPECT_TRUE(t.preview() == spillover());
    ASSERT_EQ(t.applied.size(), 1u);
    EXPECT_EQ(t.applied.front(), (CompensationWithName{L"", Compensation(3)}));
    EXPECT_EQ(t.pages->editedMatrixName(), QStringLiteral("ctrl.zvm"));
    EXPECT_EQ(t.nameLabel(),
              QStringLiteral("Filename used for edited matrix: ctrl.zvm\nFilename used for applied matrix: "));
    EXPECT_EQ(t.auditMessages(), std::vector<std::wstring>{editStarted});
    EXPECT_EQ(edited.size(), 1);
}

TEST(CompensationScreen, AnUnnamedMatrixIsNamedAfterTheExperiment)
{
    // The suffix is added unless the name already ends in it, and the test for it is
    // case-sensitive: "a.ZVM" does not count as having it and becomes "a.ZVM.zvm".
    const struct {
        const wchar_t* experiment;
        const char* name;
    } cases[] = {{L"run", "run.zvm"}, {L"a.zvm", "a.zvm"}, {L"a.ZVM", "a.ZVM.zvm"}};
    for (const auto& c : cases) {
        CompensationScreen t;
        // Renamed after the screen was set up, so the name has to be read when Edit is clicked,
        // not when the experiment is loaded.
        t.dataSet().experiment().setName(c.experiment);
        t.button("Edit")->click();
        EXPECT_EQ(t.pages->editedMatrixName(), QString::fromLatin1(c.name));
    }
}

TEST(CompensationScreen, ANewCompensationInForceFillsTheEditorAfterTheEventWithoutAnEdit)
{
    CompensationScreen t;
    t.button("Edit")->click();
    // Connected after Edit, so any signal counted comes from the new compensation. Filling the
    // editor from code must not look like typing, or it would start an edit again.
    QSignalSpy edited(t.pages, &CompensationWidget2d::compensationEdited);
    t.dataSet().setCompensation(CompensationWithName{L"io.zvm", spillover()});
    // The data set was changed directly, so the test has to tell the screen itself.
    t.screen->onNewCompensation(t.dataSet().compensation());
    EXPECT_FALSE(t.pages->isEditing());
    EXPECT_FALSE(t.pages->matrixEditor()->isEnabled());
    EXPECT_FALSE(t.button("Apply")->isEnabled());
    EXPECT_TRUE(t.button("Reset")->isEnabled());
    // The edit ends at once and the plots drop their preview, as the new matrix is now in force in
    // the data set. The editor's fields are only filled once events are processed, so here they
    // still hold the identity.
    EXPECT_TRUE(t.preview() == Compensation(3));
    EXPECT_EQ(t.pages->matrixEditor()->matrix(), Compensation(3));
    QApplication::processEvents();
    EXPECT_EQ(t.pages->matrixEditor()->matrix(), spillover());
    EXPECT_EQ(edited.size(), 0);
    // Checked again after the delayed fill, which changes the fields' values and must leave Apply
    // disabled.
    EXPECT_FALSE(t.button("Apply")->isEnabled());
    EXPECT_TRUE(t.nameLabel().endsWith(QStringLiteral("applied matrix: io.zvm")));
}

TEST(CompensationScreen, TypedCoefficientsArePreviewedAndASingularBlockIsRefused)
{
    CompensationScreen t;
    t.button("Edit")->click();
    // Typing a value drops the name, because the matrix no longer matches the file or experiment
    // it was named after.
    t.field(1, 0)->setValue(0.25);
    EXPECT_EQ(t.pages->editedMatrixName(), QString());
    EXPECT_TRUE(t.nameLabel().startsWith(QStringLiteral("Filename used for edited matrix: \n")));
    EXPECT_TRUE(t.button("Apply")->isEnabled());
    ASSERT_TRUE(t.preview());
    EXPECT_EQ(t.preview()->coefficient(1, 0), 0.25);
    // Still invertible: with 0.25 at (1, 0) and 1 at (0, 1), the block of channels 0 and 1 has
    // determinant 1 - 0.25 * 1 = 0.75. This is the last valid matrix, the one the plots must keep.
    t.field(0, 1)->setValue(1.0);
    ASSERT_TRUE(t.preview());
    const auto lastValid = *t.preview();
    EXPECT_EQ(lastValid.coefficient(0, 1), 1.0);

    // Must exist before the value is typed, since it only closes and records pop-ups that open
    // during its lifetime.
    PopUps popUps;
    // Now the determinant is 1 - 1 * 1 = 0. The field keeps the typed 1.0 so that the user can go
    // on correcting it, but the preview stays at the last valid matrix, which has 0.25 there.
    t.field(1, 0)->setValue(1.0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !popUps.texts.empty(); }));
    EXPECT_EQ(popUps.texts.back(), singularMessage);
    EXPECT_FALSE(t.button("Apply")->isEnabled());
    EXPECT_TRUE(t.preview() == lastValid);
    EXPECT_EQ(t.field(1, 0)->value(), 1.0);

    // Edit, Reset and Save read a singular grid: each refuses and changes nothing.
    const auto applied = t.applied.size();
    const auto entries = t.auditMessages().size();
    for (const char* name : {"Edit", "Reset", "Save"}) {
        // Cleared for each button, or the message left by the previous one would satisfy the wait
        // and hide a button that says nothing.
        popUps.texts.clear();
        t.button(name)->click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !popUps.texts.empty(); })) << name;
        EXPECT_EQ(popUps.texts.back(), singularMessage) << name;
    }
    EXPECT_EQ(t.applied.size(), applied);
    EXPECT_EQ(t.auditMessages().size(), entries);
    // Save refuses before it asks for a file name, so no dialog has been opened.
    EXPECT_TRUE(t.dialogs->captions.isEmpty());
    EXPECT_TRUE(t.pages->isEditing());

    // A valid change makes Apply possible again.
    t.field(0, 1)->setValue(0.0);
    EXPECT_TRUE(t.button("Apply")->isEnabled());
}

TEST(CompensationScreen, TheEditorsClampingNeverReachesTheMatrixApplied)
{
    CompensationScreen t;
    // 12 is beyond the editor's coefficient range: shown as 10, kept as 12.
    const Compensation wide(std::vector<double>{1, 12, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    // Counted before the load so that the check after Apply shows that a matrix with a name is
    // applied without asking for a file.
    const auto dialogsBefore = t.dialogs->captions.size();
    t.screen->onLoadCompensation(CompensationWithName{L"wide", wide});
    // The fields cannot be the source of the matrix here: reading them back would give 10. The
    // exact matrix is kept beside them, and both the preview and Apply use that one.
    EXPECT_EQ(t.field(1, 0)->value(), 10.0);
    EXPECT_TRUE(t.preview() == wide);
    EXPECT_EQ(t.pages->editedMatrixName(), QStringLiteral("wide.zvm"));
    // Apply hands the kept matrix over with 12 intact, then ends the edit: the editor is disabled,
    // the preview returns to the identity and the name moves to the applied line.
    t.button("Apply")->click();
    EXPECT_EQ(t.dialogs->captions.size(), dialogsBefore);
    ASSERT_FALSE(t.applied.empty());
    EXPECT_EQ(t.applied.back(), (CompensationWithName{L"wide.zvm", wide}));
    EXPECT_EQ(t.dataSet().compensation(), (CompensationWithName{L"wide.zvm", wide}));
    EXPECT_FALSE(t.button("Apply")->isEnabled());
    EXPECT_TRUE(t.button("Reset")->isEnabled());
    EXPECT_FALSE(t.pages->matrixEditor()->isEnabled());
    EXPECT_TRUE(t.preview() == Compensation(3));
    EXPECT_EQ(t.nameLabel(),
              QStringLiteral("Filename used for edited matrix: \nFilename used for applied matrix: wide.zvm"));
}

TEST(CompensationScreen, ALoadedFileIsPreviewedExactlyAndRecorded)
{
    CompensationScreen t;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("m.zvm"));
    const auto& scanning = t.dataSet().experiment().scanningParameters();
    LibOrvid::saveCompensationFile(spillover(), scanning, path.toStdWString());
    // The file is read back and that result is what the screen must show, so the test does not
    // depend on how exactly the file format keeps each number.
    const auto stored = LibOrvid::readCompensationFile(path.toStdWString(), scanning);
    // Has to be scripted before the click; with no answer left the dialog counts as cancelled and
    // nothing would be loaded.
    t.dialogs->answers = {path};

    t.button("Load")->click();
    EXPECT_TRUE(t.preview() == stored);
    EXPECT_EQ(t.pages->editedMatrixName(), QStringLiteral("m.zvm"));
    EXPECT_TRUE(t.pages->isEditing());
    EXPECT_EQ(t.dialogs->captions.back(), QStringLiteral("Select a spillover compensation file to load"));
    // Loading starts an edit as the Edit button does: an unnamed identity is put in force, even
    // though none other was in force before, and the file's matrix is only previewed.
    ASSERT_EQ(t.applied.size(), 1u);
    EXPECT_EQ(t.applied.back(), (CompensationWithName{L"", Compensation(3)}));
    const auto messages = t.auditMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), L"New compensation has been loaded. Name: m.zvm.\nContent:\n" +
                                   LibUtils::utf8ToWide(LibOrvid::compensationToJson(stored)));
}

TEST(CompensationScreen, FilesThatAreNoCompensationOfTheExperimentChangeNothing)
{
    QTemporaryDir folder;
    // Returns the path for use in the table. It uses EXPECT_TRUE because ASSERT macros need a
    // function that returns void. The file is closed when the lambda ends, so the bytes are on
    // disk before Load reads them.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString twoChannels = folder.filePath(QStringLiteral("two.zvm"));
    {
        // A valid file for two channels, made with its own scanning parameters. It can only fail
        // because the experiment has three.
        LibOrvid::ScanningParameters duplex;
        duplex.exposureTimes = {{0, 100}, {1, 100}};
        LibOrvid::saveCompensationFile(Compensation(2), duplex, twoChannels.toStdWString());
    }
    QDir(folder.path()).mkdir(QStringLiteral("folder.zvm"));
    // The singular case is well-formed and has the right size, but its first two groups are both
    // 1, 1, 0, so the determinant is 0. The last path was never created, which looks to the loader
    // like a file that vanished after being chosen.
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"bad JSON", write(QStringLiteral("bad.zvm"), "{\"rotation\": [1, 0,")},
        {"another channel count", twoChannels},
        {"singular matrix",
         write(QStringLiteral("singular.zvm"), "{\"is_normalized\":true,\"rotation\":[1,1,0,1,1,0,0,0,1],"
                                               "\"translation\":[0,0,0]}")},
        {"2 MiB", write(QStringLiteral("large.zvm"), QByteArray(2 * 1024 * 1024, ' '))},
        {"a folder", folder.filePath(QStringLiteral("folder.zvm"))},
        {"removed after the dialog", folder.filePath(QStringLiteral("gone.zvm"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompensationScreen t;
        PopUps popUps;
        t.dialogs->answers = {c.path};
        t.button("Load")->click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !popUps.texts.empty(); }));
        EXPECT_EQ(popUps.texts.back(), unreadableFile);
        EXPECT_FALSE(t.pages->isEditing());
        EXPECT_TRUE(t.applied.empty());
        // Not even the start of an edit is recorded, so the file must be accepted before the
        // matrix in force is withdrawn or anything is logged.
        EXPECT_TRUE(t.auditMessages().empty());
        EXPECT_TRUE(t.preview() == Compensation(3));
        EXPECT_FALSE(t.pages->matrixEditor()->isEnabled());
    }
}

TEST(CompensationScreen, SaveNamesTheEditedMatrixOrRenamesTheOneInForce)
{
    QTemporaryDir folder;
    {
        CompensationScreen t;
        t.button("Edit")->click();
        t.field(1, 0)->setValue(0.3);
        // Given without a suffix; Save adds it, and both the file on disk and the edited name
        // become edited.zvm.
        t.dialogs->answers = {folder.filePath(QStringLiteral("edited"))};
        t.button("Save")->click();
        EXPECT_EQ(t.pages->editedMatrixName(), QStringLiteral("edited.zvm"));
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("edited.zvm"))));
        EXPECT_EQ(t.dataSet().compensation().name, L"");
        EXPECT_EQ(t.dialogs->captions.back(),
                  QStringLiteral("Name the file to save the current spillover compensation values"));
        // Typing had dropped the edited name, so the path offered ends in the experiment's name.
        EXPECT_TRUE(t.dialogs->savePaths.back().endsWith(QStringLiteral("/Test")));
        // The export is audited; the matrix in force keeps its name.
        EXPECT_EQ(t.auditMessages(),
                  (std::vector<std::wstring>{editStarted, L"Export of compensation matrix to: " +
                                                              folder.filePath(QStringLiteral("edited.zvm")).toStdWString()}));
    }
    {
        CompensationScreen t;
        // No edit is running in this part, so Save writes the matrix in force and gives it the
        // file's name. The edited name stays empty.
        t.dataSet().setCompensation(CompensationWithName{L"", spillover()});
        t.screen->onExperimentLoaded();
        t.dialogs->answers = {folder.filePath(QStringLiteral("in force.zvm"))};
        t.button("Save")->click();
        EXPECT_EQ(t.pages->editedMatrixName(), QString());
        EXPECT_EQ(t.dataSet().compensation().name, L"in force.zvm");
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("in force.zvm"))));
        EXPECT_TRUE(t.nameLabel().endsWith(QStringLiteral("applied matrix: in force.zvm")));
        // The order counts: the export is recorded first, the renaming after it.
        EXPECT_EQ(t.auditMessages(),
                  (std::vector<std::wstring>{
                      L"Export of compensation matrix to: " + folder.filePath(QStringLiteral("in force.zvm")).toStdWString(),
                      L"Compensation matrix renamed to: in force.zvm"}));
    }
    {
        // A folder that cannot be written (here: a path under a file).
        CompensationScreen t;
        t.dataSet().setCompensation(CompensationWithName{L"kept.zvm", spillover()});
        t.screen->onExperimentLoaded();
        QFile plain(folder.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        PopUps popUps;
        t.dialogs->answers = {folder.filePath(QStringLiteral("plain/x.zvm"))};
        t.button("Save")->click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !popUps.texts.empty(); }));
        // Only the start is compared; the message goes on with details that this test leaves open.
        // The old name must survive, so the renaming may only follow a successful write.
        EXPECT_TRUE(popUps.texts.back().startsWith(QStringLiteral("Unable to save zvm file : "))) << popUps.texts.back().toStdString();
        EXPECT_EQ(t.dataSet().compensation().name, L"kept.zvm");
        EXPECT_TRUE(t.nameLabel().endsWith(QStringLiteral("applied matrix: kept.zvm")));
    }
}

// The screen's name bar, the export form's test and the data set agree on whether a
// compensation is applied, also once Save has named the matrix in force: an identity matrix
// counts as applied by its name alone.
TEST(CompensationScreen, SavingTheMatrixInForceKeepsTheNameBarAndTheExportFormInStep)
{
    QTemporaryDir folder;
    // The identity without a name is the one case that starts as not applied. Saving it changes no
    // coefficient but names it saved.zvm, which turns the expected state to applied; the other two
    // cases stay applied.
    const struct {
        const char* what;
        CompensationWithName inForce;
        bool appliedBefore;
    } cases[] = {
        {"the identity, unnamed", {L"", Compensation(3)}, false},
        {"a spillover matrix, unnamed", {L"", spillover()}, true},
        {"the identity from a file", {L"kept.zvm", Compensation(3)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompensationScreen t;
        t.dataSet().setCompensation(c.inForce);
        t.screen->onExperimentLoaded();
        PlotExporter plots(&t.dataSet());
        const ExportWidgetAdaptor exportForm(&t.dataSet(), &plots);
        auto* mark = t.screen->leftMenu()->findChild<QLabel*>(QStringLiteral("compensation_icon"));
        ASSERT_NE(mark, nullptr);
        // Events are processed first so that any pending refresh is done. The icon must agree in
        // both ways: tooltip and picture are present together or absent together.
        const auto expectInStep = [&](bool applied) {
            QApplication::processEvents();
            EXPECT_EQ(t.dataSet().isCompensationApplied(), applied);
            EXPECT_EQ(exportForm.isCompensationApplied(), applied);
            EXPECT_EQ(mark->toolTip().isEmpty(), !applied) << mark->toolTip().toStdString();
            EXPECT_EQ(mark->pixmap(Qt::ReturnByValue).isNull(), !applied);
        };
        expectInStep(c.appliedBefore);

        // The folder is shared by the cases, so from the second case on Save writes over an
        // existing saved.zvm.
        t.dialogs->answers = {folder.filePath(QStringLiteral("saved"))};
        t.button("Save")->click();
        ASSERT_EQ(t.dataSet().compensation().name, L"saved.zvm");
        expectInStep(true);
    }
}

TEST(CompensationScreen, ApplyWithoutANameAsksForAFileAndACancelAppliesItUnnamed)
{
    CompensationScreen t;
    t.button("Edit")->click();
    t.field(1, 0)->setValue(0.3);
    // Copied before the click, because Apply ends the edit and the preview is then no longer the
    // typed matrix.
    const auto typed = *t.preview();
    // Typing removed the name, so Apply opens a file dialog. No answer is scripted, which means
    // cancelled: the matrix is still applied, only without a name.
    t.button("Apply")->click();
    EXPECT_EQ(t.dialogs->captions.size(), 1);
    EXPECT_EQ(t.applied.back(), (CompensationWithName{L"", typed}));
    EXPECT_EQ(t.dataSet().compensation().compensation, typed);
    EXPECT_FALSE(t.button("Apply")->isEnabled());
    EXPECT_TRUE(t.button("Reset")->isEnabled());
}

TEST(CompensationScreen, ResetPutsTheIdentityInForce)
{
    CompensationScreen t;
    t.dataSet().setCompensation(CompensationWithName{L"ctrl.zvm", spillover()});
    t.screen->onExperimentLoaded();
    t.button("Reset")->click();
    EXPECT_EQ(t.applied.back(), (CompensationWithName{L"", Compensation(3)}));
    EXPECT_EQ(t.dataSet().compensation(), (CompensationWithName{L"", Compensation(3)}));
    EXPECT_FALSE(t.pages->matrixEditor()->isEnabled());
    EXPECT_FALSE(t.button("Apply")->isEnabled());
    // With an unnamed identity in force there is nothing left to reset, so Reset disables itself
    // along with Apply.
    EXPECT_FALSE(t.button("Reset")->isEnabled());
    EXPECT_EQ(t.auditMessages().back(), L"The compensation matrix named has ben reset");
    EXPECT_EQ(t.pages->matrixEditor()->matrix(), Compensation(3));
}

TEST(CompensationScreen, ComputeIsRefusedWhileAMatrixIsInForce)
{
    CompensationScreen t;
    t.dataSet().setCompensation(CompensationWithName{L"ctrl.zvm", spillover()});
    t.screen->onExperimentLoaded();
    PopUps popUps;
    t.button("Compute")->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !popUps.texts.empty(); }));
    // The whole list is compared, so a second pop-up would fail the test, as would the computation
    // dialog opening after the refusal.
    EXPECT_EQ(popUps.texts,
              QStringList{QStringLiteral("Spillover compensation cannot be computed when a compensation matrix is "
                                         "already applied.\nPlease perform a compensation RESET first.")});
    EXPECT_FALSE(t.pages->isEditing());
}

TEST(CompensationScreen, AClosedComputationChangesNothingAndAComputedMatrixIsPreviewed)
{
    {
        CompensationScreen t;
        // Closes the computation dialog as soon as it opens, which stands for a user who leaves
        // without computing.
        PopUps closeEverything;
        t.button("Compute")->click();
        EXPECT_FALSE(t.pages->isEditing());
        EXPECT_TRUE(t.applied.empty());
        EXPECT_TRUE(t.auditMessages().empty());
    }
    CompensationScreen t;
    Compensation computed;
    // Registered before the click, since the click does not return until the dialog has closed.
    // The handler plays the user: it confirms the chambers with Next, then starts the computation.
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* content = modal->findChild<CompensationComputationWidget*>();
        ASSERT_NE(content, nullptr);
        for (auto* button : content->chamberSelection()->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Next")) {
                button->click();
            }
        }
        content->thresholdSelection()->computeButton()->click();
    });
    t.button("Compute")->click();
    ASSERT_TRUE(t.pages->isEditing());
    ASSERT_TRUE(t.preview());
    // The value is estimated from the control chambers' data, so a range is accepted: 0.19 to 0.21
    // around the expected 0.2.
    EXPECT_NEAR(t.preview()->coefficient(1, 0), 0.2, 0.01);
    EXPECT_EQ(t.pages->editedMatrixName(), QStringLiteral("Test.zvm"));
    const auto messages = t.auditMessages();
    // A computed matrix starts an edit and then records its values, in that order and with no
    // other entry.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], editStarted);
    EXPECT_EQ(messages[1], L"New compensation matrix named Test.zvmhas been computed. Values:\n" +
                               LibUtils::utf8ToWide(LibOrvid::compensationToJson(*t.preview())));
}

TEST(CompensationScreen, WithoutTheRightsNothingIsUsableAndADroppedFileIsRefused)
{
    CompensationScreen t({0, 1, 2}, User::WithoutPermissions);
    for (const char* name : {"Load", "Save", "Edit", "Compute", "Reset", "Apply"}) {
        EXPECT_FALSE(t.button(name)->isEnabled()) << name;
    }
    for (auto* box : t.pages->findChildren<QGroupBox*>()) {
        if (box->title() == QStringLiteral("Spillover Compensation")) {
            EXPECT_FALSE(box->isEnabled());
        }
    }
    PopUps popUps;
    // Calls the slot directly, a way in that disabled buttons do not block, so the slot must check
    // the rights itself. It does so before withdrawing anything: t.applied stays empty.
    t.screen->onLoadCompensation(CompensationWithName{L"dropped.zvm", spillover()});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !popUps.texts.empty(); }));
    EXPECT_EQ(popUps.texts.back(), QStringLiteral("Permission Denied."));
    EXPECT_FALSE(t.pages->isEditing());
    EXPECT_TRUE(t.applied.empty());
}

TEST(CompensationButtonStates, RightsOnlyTakeAwayWhatTheStateAllows)
{
    using States = CompensationButtonStates;
    // The fifth state follows mayAnalyse alone. The first four need mayEdit, and the last two need
    // both mayEdit and their own flag: the second row has the rights but not the flags, the fourth
    // the flags but not the right, and both give false.
    const struct {
        bool mayEdit, mayAnalyse, apply, reset;
        States states;
    } cases[] = {
        {true, true, true, true, States{true, true, true, true, true, true, true}},
        {true, true, false, false, States{true, true, true, true, true, false, false}},
        {true, false, true, true, States{true, true, true, true, false, true, true}},
        {false, true, true, true, States{false, false, false, false, true, false, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compensationButtonStates(c.mayEdit, c.mayAnalyse, c.apply, c.reset), c.states);
    }
}

TEST(CompensationScreen, TheLeftMenusSelectionReachesTheDataSetAndThePlots)
{
    CompensationScreen t;
    auto* list = t.screen->leftMenu()->chamberList();
    auto* model = list->model();
    // Selects rows 1 and 2 as one range and replaces what was selected before, so the data set
    // must end up with exactly these two chambers.
    list->selectionModel()->select(QItemSelection(model->index(1, 0), model->index(2, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    const std::vector<LibOrvid::Index> chosen{LibOrvid::Index(1), LibOrvid::Index(2)};
    EXPECT_EQ(t.dataSet().selectedChambers(), chosen);
    for (auto* plot : t.plots()) {
        EXPECT_EQ(plot->selection(), chosen);
    }

    const QList<LibOrvidQt::ExperimentMvc::SortedIndex> rows{LibOrvidQt::ExperimentMvc::SortedIndex(3)};
    // The opposite direction: a selection from outside must reach the data set, the plots and the
    // menu's own list. No events are processed in between, so the change has to be immediate.
    t.screen->setChamberSelection(rows);
    EXPECT_EQ(t.dataSet().selectedChambers(), std::vector<LibOrvid::Index>{LibOrvid::Index(3)});
    EXPECT_EQ(t.plots().back()->selection(), std::vector<LibOrvid::Index>{LibOrvid::Index(3)});
    const auto selected = list->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 3);
}

TEST(CompensationScreen, PagesFollowOnlyThe2dSetsAndAnAddedPageIsRecorded)
{
    CompensationScreen t;
    ASSERT_EQ(t.pages->pageCount(), 1);
    auto twoPages = t.pages->pages();
    twoPages.push_back(twoPages.front());
    // Swaps the axes of the copied page's first plot from (0, 1) to (1, 0). The pages can then be
    // told apart by that plot's x channel: 0 on the first page, 1 on the second.
    twoPages.back().begin()->second.x_channel = 1;
    twoPages.back().begin()->second.y_channel = 0;
    t.screen->loadNewPlotSets(LibOrvidQt::Data::PlotSets({}, {}, twoPages));
    EXPECT_EQ(t.pages->pages(), twoPages);
    EXPECT_EQ(t.pages->plotNavigation()->pageCount(), 2);
    // 1-D and histogram settings alone leave the pages as they are.
    t.screen->loadNewPlotSets(LibOrvidQt::Data::PlotSets({LibOrvidQt::Data::HistogramPage{}},
                                                         {LibOrvidQt::Data::Dotplot1DPage{}}, {}));
    EXPECT_EQ(t.pages->pages(), twoPages);

    // Showing the screen again keeps the page shown while the experiment holds the same pages.
    t.dataSet().setPlotSets(boost::none, boost::none, twoPages);
    t.pages->plotNavigation()->findChild<QPushButton*>(QStringLiteral("next_page_btn"))->click();
    ASSERT_EQ(t.pages->plotNavigation()->currentPage(), 2);
    // A condition for the next step: the page shown is kept only while the data set and the screen
    // hold equal pages.
    EXPECT_EQ(t.dataSet().plotSets().dotplot2DSets(), t.pages->pages());
    t.screen->hide();
    t.screen->show();
    EXPECT_EQ(t.pages->plotNavigation()->currentPage(), 2);
    EXPECT_EQ(t.plots().front()->xChannel(), 1u);
    // Other pages in the experiment are taken, from the first page on.
    t.dataSet().setPlotSets(boost::none, boost::none, std::vector<LibOrvidQt::Data::Dotplot2DPage>{twoPages.front()});
    t.screen->hide();
    t.screen->show();
    // The pages now differ from those shown, so showing the screen reloads them and goes back to
    // page 1, where the first plot has channel 0 on x again.
    EXPECT_EQ(t.pages->pageCount(), 1);
    EXPECT_EQ(t.pages->plotNavigation()->currentPage(), 1);
    EXPECT_EQ(t.plots().front()->xChannel(), 0u);

    CompensationScreen added;
    added.pages->plotNavigation()->findChild<QPushButton*>(QStringLiteral("add_page_btn"))->click();
    EXPECT_EQ(added.pages->pageCount(), 2);
    ASSERT_FALSE(added.auditMessages().empty());
    EXPECT_EQ(added.auditMessages().back(),
              L"Compensation page: new plot page added on page 2, total of pages is now: 2");
    // The added page is in the data set at once, without any apply or save step.
    EXPECT_EQ(added.dataSet().plotSets().dotplot2DSets().size(), 2u);
    // A removed page is stored at once.
    added.pages->plotNavigation()->findChild<QPushButton*>(QStringLiteral("delete_page_btn"))->click();
    EXPECT_EQ(added.pages->pageCount(), 1);
    EXPECT_EQ(added.dataSet().plotSets().dotplot2DSets().size(), 1u);
    // The removal is recorded for page 2: adding a page also moves to it, so the delete button
    // acts on the new page and not on the first.
    EXPECT_EQ(added.auditMessages().back(),
              L"Compensation page: plot page removed on page 2, total of pages is now: 1");
}

} // namespace
} // namespace Vostra::Gui::CompensationTests
