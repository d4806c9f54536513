// Adding, saving and compensating through the central screen: the questions each asks, what
// the data set holds afterwards, and the failures.
#include "ExperimentTaskFixture.h"

#include "screens/experiment/EditDataWidget.h"
#include "shell/tasks/GuardedTask.h"
#include "shell/tasks/TaskDialogs.h"

#include "liborvidqt/dataset/ExperimentFileWriter.h"
#include "liborvidqt/experimentmvc/DataFilterModel.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/RuntimeError.h"

#include <QFile>

namespace Vostra::Gui {
namespace {

const QString thirdWarning = QStringLiteral(
    " Warning: the image analysis parameters of this experiment are different from the current ones (re - analysis "
    "is recommended).< br /> The current configuration will be applied.<br />Do you wish to continue?");
const QString fifthWarning = QStringLiteral("Chip types are not the same. Do you want to continue?");
const QString thresholdQuestion = QStringLiteral(
    "Do you want to re-compute the automated fluorescence thresholds?\nThis is recommended after spillover "
    "compensation.");

const std::vector<std::wstring> loadedChambers{L"C1-A1", L"C1-A2", L"C1-A3"};

// Chambers of chip "C2" that the reader recorded on another chip type.
FileSpec otherChips()
{
    FileSpec spec;
    spec.chip = L"C2";
    spec.chambers = 2;
    spec.recordedChipType = LibOrvid::Analysis::ChipType::Ilvo;
    spec.config.m_chip_version = 3;
    return spec;
}

TEST_F(ExperimentTaskTest, AFittingExperimentIsAddedWithoutAQuestion)
{
    load();
    FileSpec fitting;
    fitting.chip = L"C2";
    const QString path = writeZvr(QStringLiteral("fitting.zvr"), fitting);
    QSignalSpy added(&dataSet, &LibOrvidQt::Data::ExperimentDataSet::experimentLoadedOrAdded);
    ModalScript modals;
    central.addNewExperiment(path);
    ASSERT_TRUE(settle());
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(modals.texts, QStringList());
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(chamberIds(), (std::vector<std::wstring>{L"C1-A1", L"C1-A2", L"C1-A3", L"C2-A1", L"C2-A2", L"C2-A3"}));
}

TEST_F(ExperimentTaskTest, AnotherChipTypeAsksTwiceAndNoTakesBackExactlyTheAddedChambers)
{
    const QString path = writeZvr(QStringLiteral("other chips.zvr"), otherChips());
    const std::vector<std::wstring> merged{L"C1-A1", L"C1-A2", L"C1-A3", L"C2-A1", L"C2-A2"};
    const struct {
        const char* name;
        QStringList answers;
        QStringList asked;
        bool kept;
        bool sortedAndPooled;
    } cases[] = {
        {"yes to both", {"Yes", "Yes"}, {thirdWarning, fifthWarning}, true, false},
        {"both closed", {"", ""}, {thirdWarning, fifthWarning}, true, false},
        {"yes then no", {"Yes", "No"}, {thirdWarning, fifthWarning}, false, false},
        {"no", {"No"}, {thirdWarning}, false, false},
        {"no, sorted by name and pooled", {"No"}, {thirdWarning}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        if (c.sortedAndPooled) {
            dataSet.createPooling({LibOrvid::Index(0), LibOrvid::Index(1)});
            dataSet.dataFilterModel()->sort(0, Qt::DescendingOrder);
        }
        QSignalSpy added(&dataSet, &LibOrvidQt::Data::ExperimentDataSet::experimentLoadedOrAdded);
        ModalScript modals(c.answers);
        central.addNewExperiment(path);
        ASSERT_TRUE(settle());
        EXPECT_EQ(modals.texts, c.asked);
        EXPECT_EQ(modals.unexpected, 0);
        EXPECT_EQ(chamberIds(), c.kept ? merged : loadedChambers);
        EXPECT_EQ(added.size(), c.kept ? 1 : 0);
        if (c.sortedAndPooled) {
            EXPECT_EQ(dataSet.experiment().poolingCount(), 1U);
        }
    }
}

TEST_F(ExperimentTaskTest, ARefusedMergeIsReportedAndChangesNothing)
{
    load();
    FileSpec otherScanner;
    otherScanner.chip = L"C2";
    otherScanner.config.m_resolution = 5.0;
    const QString path = writeZvr(QStringLiteral("other scanner.zvr"), otherScanner);
    ModalScript modals({QStringLiteral("OK")});
    central.addNewExperiment(path);
    ASSERT_TRUE(settle());
    ASSERT_EQ(modals.texts.size(), 1);
    EXPECT_EQ(modals.texts.at(0), addFailure + QStringLiteral("Cannot add an experiment from a different scanner."));
    EXPECT_EQ(chamberIds(), loadedChambers);
}

TEST_F(ExperimentTaskTest, TheAddDialogAndTheAddButton)
{
    // Without an experiment the edit screen's button opens; a cancelled dialog does nothing.
    auto* edit = central.findChild<EditDataWidget*>();
    emit edit->addClicked();
    load();
    emit edit->addClicked();
    dialogs.openAnswers = QStringList{folder.filePath(QStringLiteral("gone.zvr"))};
    emit edit->addClicked();
    central.addNewExperiment(QString());
    EXPECT_EQ(dialogs.openCaptions, (QStringList{"Select the experiment to load", "Select the experiment to add",
                                                 "Select the experiment to add"}));
    EXPECT_EQ(started.size(), 0);

    FileSpec fitting;
    fitting.chip = L"C2";
    dialogs.openAnswers = QStringList{writeZvr(QStringLiteral("chosen.zvr"), fitting)};
    emit edit->addClicked();
    ASSERT_TRUE(settle());
    EXPECT_EQ(dataSet.chamberCount(), 6U);
}

TEST(SaveNames, AReaderArchiveIsProposedAsAnExperimentFileAndTheSuffixIsCaseSensitive)
{
    EXPECT_EQ(proposedSaveName(QStringLiteral("/data/run.zvx")), QStringLiteral("/data/run.zvr"));
    EXPECT_EQ(proposedSaveName(QStringLiteral("/data/run.ZVX")), QStringLiteral("/data/run.ZVX"));
    EXPECT_EQ(proposedSaveName(QStringLiteral("/data/run.zvr")), QStringLiteral("/data/run.zvr"));
    const std::pair<const char*, const char*> answers[] = {
        {"x", "x.zvr"}, {"x.zvr", "x.zvr"}, {"x.ZVR", "x.ZVR.zvr"}, {"x.zvx", "x.zvx.zvr"}};
    for (const auto& [chosen, saved] : answers) {
        EXPECT_EQ(withExperimentSuffix(QString::fromLatin1(chosen)), QString::fromLatin1(saved)) << chosen;
    }
}

TEST_F(ExperimentTaskTest, SaveAsWritesAFileThatReopensEqual)
{
    load({}, folder.filePath(QStringLiteral("reader run.zvx")).toStdWString());
    dataSet.setModified(true);
    dialogs.saveAnswers = QStringList{folder.filePath(QStringLiteral("copy"))};
    central.saveAsExperiment();
    ASSERT_TRUE(settle());
    const QString saved = folder.filePath(QStringLiteral("copy.zvr"));
    EXPECT_EQ(dialogs.saveProposals, QStringList{folder.filePath(QStringLiteral("reader run.zvr"))});
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent.at(0).at(0).toString(), saved);
    EXPECT_FALSE(dataSet.isModified());
    EXPECT_EQ(dataSet.displayedExperimentName(), QStringLiteral("copy"));

    const auto reread = LibOrvidQt::IO::ZvrFileReadWrite::read(saved);
    ASSERT_EQ(reread.experiment.chamberCount(), 3U);
    for (std::size_t number = 0; number < 3; ++number) {
        const auto& before = dataSet.experiment().chamber(LibOrvid::Index(number));
        const auto& after = reread.experiment.chamber(LibOrvid::Index(number));
        EXPECT_EQ(after.fullId(), before.fullId());
        EXPECT_EQ(after.droplets().size(), before.droplets().size());
    }
    EXPECT_TRUE(reread.compensation == dataSet.compensation());
    EXPECT_TRUE(reread.experiment.channels() == dataSet.experiment().channels());
}

// Fails every write as a full disk would.
class FailingWriter : public LibOrvidQt::Data::ExperimentFileWriter {
public:
    void write(LibOrvidQt::Data::Experiment&, const LibOrvid::CompensationWithName&,
               const std::vector<LibUtils::PolygonContainer_t>&, const QString&) override
    {
        throw LibUtils::RuntimeError(L"disk full");
    }
};

TEST_F(ExperimentTaskTest, SavingWithoutAPathAsksForOneAndFailuresAreShown)
{
    // Without an experiment nothing happens.
    central.saveExperiment();
    central.saveAsExperiment();
    EXPECT_EQ(dialogs.saveProposals.size(), 0);
    EXPECT_EQ(started.size(), 0);

    // Without a path, Save is Save As; a cancelled dialog writes nothing.
    load();
    central.saveExperiment();
    EXPECT_EQ(dialogs.saveProposals.size(), 1);
    EXPECT_EQ(started.size(), 0);

    // A write that fails: the message with the cause, the existing file untouched.
    const QString existing = writeZvr(QStringLiteral("existing.zvr"));
    QFile before(existing);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    load({}, existing.toStdWString());
    dataSet.setModified(true);
    {
        // A real write into a folder that cannot exist.
        dialogs.saveAnswers = QStringList{existing + QStringLiteral("/inside.zvr")};
        ModalScript modals({QStringLiteral("OK")});
        central.saveAsExperiment();
        ASSERT_TRUE(settle());
        ASSERT_EQ(modals.texts.size(), 1);
        EXPECT_TRUE(modals.texts.at(0).startsWith(saveFailure)) << modals.texts.at(0).toStdString();
        EXPECT_GT(modals.texts.at(0).size(), saveFailure.size());
        EXPECT_EQ(QString::fromStdWString(dataSet.experimentPath()), existing);
    }
    dataSet.setExperimentFileWriter(std::make_unique<FailingWriter>());
    for (bool asynch : {true, false}) {
        SCOPED_TRACE(asynch);
        ModalScript modals({QStringLiteral("OK")});
        central.saveExperiment(asynch);
        ASSERT_TRUE(settle());
        EXPECT_EQ(modals.texts, QStringList{saveFailure + QStringLiteral("disk full")});
        EXPECT_TRUE(dataSet.isModified());
    }
    QFile after(existing);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == bytes);

}

LibOrvid::CompensationWithName namedMatrix()
{
    return {L"Matrix", LibOrvid::Compensation(std::vector<double>{1.0, 0.1, 0.0, 1.0, 0.0, 0.0})};
}

TEST_F(ExperimentTaskTest, ACompensationAsksForNewThresholdsOnlyForAMatrixUnderThresholds)
{
    // The compensation in force does nothing, not even a freeze.
    load();
    central.setCompensation(dataSet.compensation(), false);
    EXPECT_EQ(started.size(), 0);

    const struct {
        const char* name;
        LibOrvid::CompensationWithName inForce;
        LibOrvid::CompensationWithName applied;
        bool polygons;
        QStringList asked;
    } cases[] = {
        {"named matrix under thresholds", {L"", LibOrvid::Compensation(2)}, namedMatrix(), false, {thresholdQuestion}},
        {"unnamed identity", namedMatrix(), {L"", LibOrvid::Compensation(2)}, false, {}},
        {"named identity", {L"", LibOrvid::Compensation(2)}, {L"Identity", LibOrvid::Compensation(2)}, false,
         {thresholdQuestion}},
        {"matrix under polygons", {L"", LibOrvid::Compensation(2)}, namedMatrix(), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileSpec spec;
        spec.compensation = c.inForce;
        load(spec);
        if (c.polygons) {
            dataSet.resetZoning(LibOrvidQt::Zoning::Polygons({0, 2}, dataSet.chamberCount(), false));
            ASSERT_TRUE(LibOrvidQt::Zoning::isPolygons(dataSet.experiment().zoning()));
        }
        const int before = started.size();
        ModalScript modals(QStringList{QStringLiteral("No")});
        central.setCompensation(c.applied, false);
        ASSERT_TRUE(settle());
        EXPECT_EQ(started.size(), before + 1);
        EXPECT_EQ(modals.texts, c.asked);
        EXPECT_TRUE(dataSet.compensation() == c.applied);
    }
}

TEST_F(ExperimentTaskTest, ACompensationThatCannotBeAppliedIsReported)
{
    load();
    // Compensated values of channel 0 beyond the range of a fluorescence value.
    const LibOrvid::CompensationWithName overflowing{
        L"", LibOrvid::Compensation(std::vector<double>{2.0, 0.0, 0.0, 1.0, 1e20, 0.0})};
    ModalScript modals({QStringLiteral("No"), QStringLiteral("OK")});
    central.setCompensation(overflowing, true);
    ASSERT_TRUE(settle());
    ASSERT_EQ(modals.texts.size(), 2);
    EXPECT_EQ(modals.texts.at(0), thresholdQuestion);
    EXPECT_TRUE(modals.texts.at(1).startsWith(QStringLiteral(
        "Spillover compensation cannot be applied because the excitation matrix is not invertible.\nCheck your "
        "monocolor controls.: ")))
        << modals.texts.at(1).toStdString();
    EXPECT_EQ(finished.size(), started.size());
}

TEST(GuardedTask, EveryOutcomeBecomesAResult)
{
    const struct {
        const char* name;
        std::function<boost::any()> body;
        int status;
        QString text;
    } cases[] = {
        {"success", [] { return boost::any(true); }, 0, QString()},
        {"runtime error", []() -> boost::any { throw LibUtils::RuntimeError(L"Unable to open file x"); }, 1,
         "Failed: Unable to open file x"},
        {"other exception", []() -> boost::any { throw std::out_of_range("invalid map<K, T> key"); }, 1,
         "Failed: invalid map<K, T> key"},
        {"not an exception", []() -> boost::any { throw 42; }, 1, "Failed: unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runGuardedTask(L"Working", QStringLiteral("Failed"), CompensationTask, c.body);
        EXPECT_EQ(result.kind, CompensationTask);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.payload.empty(), c.status != 0);
    }
}

} // namespace
} // namespace Vostra::Gui
