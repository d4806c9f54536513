// The export form over the data-export fixture: its defaults in both modes, the refusals
// before anything is written, a run in the background from the Export button to its one pop-up,
// the plots requested last and their failure reported once, and names that stay inside the
// chosen folder.

#include "screens/export/ExportWidget.h"
#include "screens/plotexport/PlotExporter.h"

#include "ExportFixture.h"
#include "ExportReadBack.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "gui/helpers/FileDialogs.h"
#include "guitestsupport/ModalScript.h"
#include "guitestsupport/ModalWatcher.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;
using TestSupport::ModalScript;
using TestSupport::ServiceSession;

// These texts are the catalogue's English, so they match only while both translators of the
// fixture are installed. A full run compares them whole, while the refusal test looks for them
// inside the pop-up's text.
const QString success = QStringLiteral("Export is successfully done!");
const QString noCompensation = QStringLiteral("Warning: No spillover compensation has been applied.\nDo you wish to continue?");
const QString overwrite = QStringLiteral(
    "An export with the same filename already exists, do you wish to continue?\nImportant: please ensure that there is "
    "no document currently open from this directory before exporting.");

// Catches the folders that the form opens. While an object of this class lives, Qt hands each file
// URL to open() instead of to the desktop's file manager. The handler is process-wide, so create
// it before the run to be watched.
class OpenedFolders : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by this name at run time, so renaming open() or moving it out of the slots
    // would still compile and yet catch nothing.
    OpenedFolders() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFolders() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;

public slots:
    // Stored as a plain local path, so that it compares directly with target().
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// Holds a form with everything it points to, and runs it as a user would. A test opens its session
// first, then calls build(), sets check boxes through box() and runs exportWith(), which returns
// the pop-up texts in order. Everything is written below a temporary folder that goes with the
// fixture.
class ExportForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Check boxes and pop-ups are recognised by their English text, so a catalogue that fails
        // to load ends the test here rather than in a misleading lookup failure.
        ASSERT_TRUE(application.load(QStringLiteral(":/translations/zephralvexor_en.qm")));
        ASSERT_TRUE(dataModel.load(QStringLiteral(":/translations/liborvidqt_en.qm")));
        QCoreApplication::installTranslator(&application);
        QCoreApplication::installTranslator(&dataModel);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&application);
        QCoreApplication::removeTranslator(&dataModel);
    }

    // Takes ownership of the data and replaces the whole set of objects, so a test may call it
    // repeatedly for a fresh form.
    void build(std::unique_ptr<ExperimentDataSet> data)
    {
        // The form holds raw pointers to the exporter and the data set, so it goes first, then the
        // exporter, and the old data set last, on the assignment below.
        form.reset();
        plotExporter.reset();
        dataSet = std::move(data);
        plotExporter = std::make_unique<PlotExporter>(dataSet.get());
        form = std::make_unique<ExportWidget>(dataSet.get(), plotExporter.get());
        form->resize(1400, 1000);
        form->show();
        // A default for the common case; a test that needs another folder overwrites the field
        // after build().
        directoryEdit()->setText(dir.path());
    }
    // Finds a check box by its exact visible text, hidden ones included, and gives null when there
    // is none. Only the defaults test expects null; the others use the result directly, so their
    // labels must match the catalogue to the letter.
    QCheckBox* box(const QString& label) const
    {
        for (auto* candidate : form->findChildren<QCheckBox*>()) {
            if (candidate->text() == label) {
                return candidate;
            }
        }
        return nullptr;
    }
    QLineEdit* directoryEdit() const { return form->findChild<QLineEdit*>("export_directory_edit"); }
    // Clicks Export with the pop-ups answered in order, and waits for the run to end.
    QStringList exportWith(QStringList answers)
    {
        // The script has to be in place before the click: a refusal or a question opens its pop-up
        // inside click(), which returns only once that has been answered.
        ModalScript modals(std::move(answers));
        QSignalSpy released(form.get(), &ExportWidget::releaseFreezeGui);
        QSignalSpy frozen(form.get(), &ExportWidget::askForFreezeGui);
        form->findChild<QPushButton*>("export_button")->click();
        // No freeze means that the form refused within the click, so its pop-up is already
        // answered and there is nothing to wait for.
        if (frozen.count() > 0) {
            // The run ends in the background, so events must keep turning here. The thaw alone is
            // not enough for a run without questions: its result pop-up must have been recorded
            // too.
            EXPECT_TRUE(TestSupport::waitUntil([&] { return released.count() > 0 && modals.texts.size() > 0; }, 60000));
            // Lets the last pop-up close before the script that answers it goes out of scope.
            TestSupport::waitUntil([&] { return QApplication::activeModalWidget() == nullptr; });
        }
        EXPECT_EQ(modals.unexpected, 0) << modals.texts.join(" | ").toStdString();
        // Holds for both outcomes: a refusal counts 0 and 0, and a run thaws the window as often
        // as it froze it.
        EXPECT_EQ(frozen.count(), released.count());
        return modals.texts;
    }
    // The run writes into a subfolder named after the experiment, and the fixture's experiment is
    // called Exp1.
    QString target() const { return dir.filePath(QStringLiteral("Exp1")); }
    // Lists files at any depth as paths relative to the folder, such as "Dot Plots/plot.png".
    // Empty folders do not show up, so a test that cares about folders must list them separately.
    QStringList filesBelow(const QString& folder) const
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << QDir(folder).relativeFilePath(it.next());
        }
        // The iterator promises no order, and the callers compare whole lists.
        files.sort();
        return files;
    }
    // Compares whole messages, not parts. A check that an entry is absent therefore proves
    // something only if its text is exactly the one a successful run writes.
    bool auditHas(const QString& text) const
    {
        for (const auto& entry : dataSet->experiment().auditTrail()) {
            if (QString::fromStdWString(entry.message) == text) {
                return true;
            }
        }
        return false;
    }

    // Qt keeps only a pointer to an installed translator, so both must stay alive until TearDown()
    // has removed them.
    QTranslator application;
    QTranslator dataModel;
    QTemporaryDir dir;
    // The order of these three matters: members are destroyed in reverse, so the form goes before
    // the exporter and the data set it points to.
    std::unique_ptr<ExperimentDataSet> dataSet;
    std::unique_ptr<PlotExporter> plotExporter;
    std::unique_ptr<ExportWidget> form;
};

TEST_F(ExportForm, TheDefaultsFollowTheModeAndTheSignatureRowIsRegulatedOnly)
{
    // The position in this list carries the expectation. Rows 0 to 6 start checked and the rest
    // unchecked; rows 0 to 4 are locked and the rest can be changed. Row 5, the compensation file,
    // is thus checked but may be switched off. A new label must go into the right range.
    const QStringList labels{"Experiment details (.csv / .xlsx)",
                             "Chamber details (.csv / .xlsx)",
                             "Results (.csv / .xlsx)",
                             "Signature",
                             "Zoning And Population Data (.csv / .xlsx)",
                             "Spillover compensation file (.zvm)",
                             "QC indicators (.csv / .xlsx)",
                             "Droplet-Level Data",
                             "Zephral Images (.png)",
                             "Dot Plots (.png)",
                             "Analysis Configuration File (.yaml)",
                             "Plot Settings File (.zvp)",
                             "Populations Analysis Result (.zva)"};
    for (const bool regulated : {false, true}) {
        SCOPED_TRACE(regulated ? "regulated" : "research");
        // The session comes before build(), because the form takes its defaults from the mode in
        // force.
        ServiceSession session = regulated ? ServiceSession::regulated() : ServiceSession::research();
        build(TestSupport::exportFixture());
        for (int row = 0; row < labels.size(); ++row) {
            QCheckBox* element = box(labels[row]);
            // Row 3 is the signature. In research mode the box must not exist at all; a merely
            // hidden one would still be found and fail here.
            if (row == 3 && !regulated) {
                EXPECT_EQ(element, nullptr);
                continue;
            }
            ASSERT_NE(element, nullptr) << labels[row].toStdString();
            EXPECT_EQ(element->isChecked(), row < 7) << labels[row].toStdString();
            EXPECT_EQ(element->isEnabled(), row >= 5) << labels[row].toStdString();
        }
        // The workbook format is fixed on, and csv is an extra that the user may add.
        EXPECT_FALSE(box(".csv")->isChecked());
        EXPECT_TRUE(box(".csv")->isEnabled());
        EXPECT_TRUE(box(".xlsx")->isChecked());
        EXPECT_FALSE(box(".xlsx")->isEnabled());
    }
}

TEST_F(ExportForm, EachRefusalComesInItsOrderAndWritesNothing)
{
    ServiceSession session = ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    // Each option set departs from the default fixture in one point, so that only the refusal
    // under test can be the cause.
    TestSupport::ExportFixtureOptions unsignedOptions;
    unsignedOptions.signedExperiment = false;
    TestSupport::ExportFixtureOptions uncompensated;
    uncompensated.compensated = false;
    // The data comes from a factory because build() takes ownership and each row needs its own.
    // The texts are fragments to be found in the single pop-up; an empty list accepts any wording.
    // The row without compensation also has no folder, yet expects only the compensation question,
    // which shows that this question comes before the folder check.
    const struct Case {
        const char* what;
        std::function<std::unique_ptr<ExperimentDataSet>()> data;
        QString folder;
        QStringList answers;
        QStringList texts;
    } cases[] = {
        {"no experiment", [] { return std::make_unique<ExperimentDataSet>(); }, dir.path(), {""}, {}},
        {"unsigned", [&] { return TestSupport::exportFixture(unsignedOptions); }, dir.path(), {""},
         {"An electronic signature is required for the export."}},
        {"no compensation, No", [&] { return TestSupport::exportFixture(uncompensated); }, QString(), {"No"},
         {noCompensation}},
        {"no folder", [] { return TestSupport::exportFixture(); }, QString(), {""}, {"Please enter a valid filename"}},
        {"a missing folder", [] { return TestSupport::exportFixture(); }, dir.filePath("missing"), {""},
         {"Selected directory does not exist"}},
        {"an existing export, No", [] { return TestSupport::exportFixture(); }, dir.path(), {"No"}, {overwrite}},
    };
    // A neighbour whose name begins like the target's; each refusal must leave it in place.
    QDir(dir.path()).mkdir(QStringLiteral("Exp1-kept"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.data());
        directoryEdit()->setText(c.folder);
        // Made only for the last row, so that the earlier ones start without an existing export.
        // The folder check below leaves Exp1 out of its comparison.
        if (std::string(c.what) == "an existing export, No") {
            QDir(dir.path()).mkdir(QStringLiteral("Exp1"));
        }
        const QStringList texts = exportWith(c.answers);
        // Exactly one pop-up, also for the row that names no text. Stopping here also protects the
        // front() calls below from an empty list.
        ASSERT_EQ(texts.size(), 1);
        for (const auto& text : c.texts) {
            EXPECT_TRUE(texts.front().contains(text)) << texts.front().toStdString();
        }
        // This sees files only, so folders created by mistake are looked for in the next step.
        EXPECT_EQ(filesBelow(dir.path()), QStringList()) << "nothing written";
        QStringList folders = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.removeAll(QStringLiteral("Exp1"));
        EXPECT_EQ(folders, QStringList{QStringLiteral("Exp1-kept")});
        EXPECT_FALSE(auditHas(QStringLiteral("Export of xlsx/csv files to: ") + dir.path() + "/Exp1"));
    }
}

TEST_F(ExportForm, ADefaultRunWritesTheWorkbookAndTheCompensationThenCsvFilesWhenAsked)
{
    ServiceSession session = ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    build(TestSupport::exportFixture());
    // Created before the run, as the form opens the target folder in the course of it.
    OpenedFolders folders;
    // The fixture is signed and compensated and the target does not exist yet, so no question
    // precedes the success message.
    QStringList texts = exportWith({"OK"});
    EXPECT_EQ(texts, QStringList{success});
    EXPECT_EQ(filesBelow(target()), (QStringList{"Exp1.xlsx", "spill.zvm"}));
    EXPECT_EQ(folders.opened, QStringList{target()});
    EXPECT_TRUE(auditHas(QStringLiteral("Export of xlsx/csv files to: ") + dir.path() + "/Exp1"));
    const auto read = ExportTests::readBack(target());
    ASSERT_FALSE(read.is_null());
    const auto& workbook = read.at("workbooks").at("Exp1.xlsx");
    EXPECT_NE(ExportTests::sheetOf(workbook, "Signature"), nullptr);
    EXPECT_NE(ExportTests::sheetOf(workbook, "QC_Advanced"), nullptr);

    // The same form runs again. The target now exists, so the overwrite question comes first and
    // takes the "Yes".
    box(".csv")->setChecked(true);
    texts = exportWith({"Yes", "OK"});
    EXPECT_EQ(texts, (QStringList{overwrite, success}));
    const QStringList files = filesBelow(target());
    // Counts only names containing ".csv", so the workbook and the compensation file beside them
    // do not matter.
    EXPECT_EQ(files.filter(".csv").size(), 8) << files.join(", ").toStdString();
}

TEST_F(ExportForm, EveryElementRunsAndThePlotsComeLastWithTheirFolderMadeAfresh)
{
    ServiceSession session = ServiceSession::research();
    build(TestSupport::exportFixture());
    for (const char* label : {"Droplet-Level Data", "Dot Plots (.png)", "Analysis Configuration File (.yaml)",
                              "Plot Settings File (.zvp)", "Populations Analysis Result (.zva)"}) {
        box(label)->setChecked(true);
    }
    // Stands in for the central screen: writes a plot on the GUI thread, once the run's other
    // files are all there, and reports done.
    QStringList seenWhenPlotting;
    // With the form as context object, the lambda runs in the form's thread whichever thread emits
    // the signal. It is called while exportWith() waits, so capturing locals by reference holds.
    QObject::connect(form.get(), &ExportWidget::requestPlotExport, form.get(), [&](const QString& destination) {
        seenWhenPlotting = filesBelow(target());
        QFile plot(destination + "/plot.png");
        ASSERT_TRUE(plot.open(QIODevice::WriteOnly));
        plot.write("png");
        plot.close();
        // Comes after the plot file is closed, because the run counts the plots as finished from
        // this call on.
        form->onPoltExportDone();
    });
    EXPECT_EQ(exportWith({"OK"}), QStringList{success});
    // The list was taken on entry to the lambda, so these files were on disk before the first
    // plot. It would be empty if the request had never come.
    EXPECT_TRUE(seenWhenPlotting.contains("Exp1.zva")) << seenWhenPlotting.join(", ").toStdString();
    EXPECT_TRUE(seenWhenPlotting.contains("Exp1.zvp"));
    const QStringList files = filesBelow(target());
    EXPECT_TRUE(files.contains("Dot Plots/plot.png"));
    EXPECT_TRUE(files.contains("droplet-level-data/RawData/Exp1_C1_A1_RawData.csv"));

    QFile stray(target() + "/Dot Plots/stray.png");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    EXPECT_EQ(exportWith({"Yes", "OK"}), (QStringList{overwrite, success}));
    EXPECT_FALSE(QFile::exists(target() + "/Dot Plots/stray.png")) << "the folder is made afresh";
}

TEST_F(ExportForm, AFailingPlotWriterGivesOneErrorAndTheWindowThawsAgain)
{
    ServiceSession session = ServiceSession::research();
    build(TestSupport::exportFixture());
    box("Dot Plots (.png)")->setChecked(true);
    // The return type is spelled out because the body only throws, and a deduced type would be
    // void.
    plotExporter->addPerChamberExporter(0, [](auto*, const auto&, const QString&, const QString&) -> QString {
        throw LibUtils::RuntimeError(L"no room for plot");
    });
    // As the central screen runs the writers: a failure is kept for the form.
    QObject::connect(form.get(), &ExportWidget::requestPlotExport, form.get(), [&](const QString& destination) {
        // An exception must not travel out of a slot into Qt's event handling, so it is turned
        // into a recorded text here.
        try {
            plotExporter->exportAllPlots(destination);
        } catch (const std::exception& error) {
            plotExporter->recordFailure(QString::fromUtf8(error.what()));
        }
        // Called after a failure as well, and after recordFailure(), so that the form finds the
        // text when it finishes the run.
        form->onPoltExportDone();
    });
    EXPECT_EQ(exportWith({"OK"}), QStringList{"Unable to export data: \nno room for plot"});
    EXPECT_FALSE(auditHas(QStringLiteral("Export of xlsx/csv files to: ") + dir.path() + "/Exp1"));
    // The form has already taken the failure for its pop-up, so a second take gives an empty
    // string and a later run cannot report it again.
    EXPECT_EQ(plotExporter->takeFailure(), QString()) << "taken once";
}

TEST_F(ExportForm, AnElementFailingBeforeTheSaveLeavesNoWorkbookAndNoAuditEntry)
{
    ServiceSession session = ServiceSession::research();
    build(TestSupport::exportFixture());
    box(".csv")->setChecked(true);
    // A folder with the name of the results file makes opening that file for writing fail, without
    // touching permissions. Creating it also creates the target, hence the overwrite question
    // before the error.
    const QString blocked = target() + "/Exp1_Results.csv";
    ASSERT_TRUE(QDir().mkpath(blocked));
    OpenedFolders folders;
    EXPECT_EQ(exportWith({"Yes", "OK"}),
              (QStringList{overwrite, "Unable to export data: \nUnable to write into " + blocked}));
    // The csv file fails before the workbook is saved, so no half-finished export is left looking
    // complete.
    EXPECT_FALSE(QFile::exists(target() + "/Exp1.xlsx"));
    EXPECT_FALSE(auditHas(QStringLiteral("Export of xlsx/csv files to: ") + dir.path() + "/Exp1"));
    EXPECT_EQ(folders.opened, QStringList());
}

TEST_F(ExportForm, AnExperimentNamedLikeAPathExportsIntoAFolderOfTheChosenOne)
{
    ServiceSession session = ServiceSession::research();
    for (const std::wstring name : {L"../x", L".."}) {
        SCOPED_TRACE(QString::fromStdWString(name).toStdString());
        auto data = TestSupport::exportFixture();
        data->experiment().setName(name);
        // The chosen folder lies one level down so that an escape becomes visible. Used unchanged,
        // "../x" would create x beside "chosen", and ".." would write into the outer folder
        // itself.
        QTemporaryDir outer;
        QDir(outer.path()).mkdir(QStringLiteral("chosen"));
        build(std::move(data));
        // Replaces the folder that build() has just set.
        directoryEdit()->setText(outer.filePath(QStringLiteral("chosen")));
        EXPECT_EQ(exportWith({"OK"}), QStringList{success});
        EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chosen"});
        const QStringList inside = QDir(outer.filePath("chosen")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The name that the form picks for the folder is left open; what counts is one folder,
        // inside the chosen one, with files in it.
        ASSERT_EQ(inside.size(), 1);
        EXPECT_FALSE(filesBelow(outer.filePath("chosen/" + inside.front())).isEmpty());
    }
}

TEST_F(ExportForm, BrowseTakesTheChosenFolderAndCancelKeepsTheField)
{
    // Replaces the native dialogs. Each request for a folder is noted with its caption and start
    // folder, then gets the next answer; an empty string, also given once the answers run out,
    // stands for Cancel.
    struct Answers : FileDialogs {
        QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        QString existingDirectory(QWidget*, const QString& caption, const QString& start) override
        {
            asked << caption + " @ " + start;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        }
        QStringList answers;
        QStringList asked;
    };
    auto answers = std::make_unique<Answers>();
    // Ownership moves to setFileDialogs() below, so this pointer is the only way left to read what
    // was asked. It is valid until the previous dialogs are put back.
    Answers* script = answers.get();
    script->answers = QStringList{QStringLiteral("/chosen/folder"), QString()};
    auto previous = setFileDialogs(std::move(answers));
    ServiceSession session = ServiceSession::research();
    build(TestSupport::exportFixture());
    auto* browse = form->findChild<QPushButton*>("export_browse_button");
    browse->click();
    EXPECT_EQ(directoryEdit()->text(), "/chosen/folder");
    browse->click();
    EXPECT_EQ(directoryEdit()->text(), "/chosen/folder");
    // The second dialog starts from the folder chosen in the first, so the start folder follows
    // the field.
    EXPECT_EQ(script->asked, (QStringList{"Select a directory to export to. @ " + dir.path(),
                                          "Select a directory to export to. @ /chosen/folder"}));
    form->hide();
    form->show();
    EXPECT_EQ(directoryEdit()->text(), "/chosen/folder") << "a chosen folder stays on show";
    // The dialogs are shared by the whole program, so the next test would otherwise still get
    // these scripted ones.
    setFileDialogs(std::move(previous));
}

} // namespace
} // namespace Vostra::Gui

#include "ExportWidgetTest.moc"
