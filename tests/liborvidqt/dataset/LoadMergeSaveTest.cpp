// Loading, merging and saving the experiment of the data set.

#include "DataSetTestSupport.h"
#include "datamodelsupport/ServiceSession.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;
using LibOrvidQt::Population::Index;

namespace {

// Turns the outcome of a merge into text that can be compared with the expected message. An
// accepted merge gives "accepted", so a missing refusal shows up as a plain mismatch; exceptions
// of other types pass through to the test.
std::string refusalOf(ExperimentDataSet& dataSet, Experiment&& added)
{
    try {
        dataSet.addExperiment(contentOf(std::move(added)));
    } catch (const LibUtils::RuntimeError& error) {
        return error.what();
    }
    return "accepted";
}

// Chamber n receives positions[n], so there may be no more positions than chambers. An empty list
// changes nothing.
void setChipPositions(Experiment& experiment, std::vector<std::uint64_t> positions)
{
    for (std::size_t number = 0; number < positions.size(); ++number) {
        experiment.chamber(LibOrvid::Index(number)).setChipPositionNo(positions[number]);
    }
}

struct LoadMergeSaveTest : ::testing::Test {
    LoadMergeSaveTest() { LibOrvidQt::Data::registerDataSetMetaTypes(); }

    // Two chambers of chip C1 with one positive droplet each, one population.
    void loadTwoChambers()
    {
        auto experiment = experimentOf({{droplet({60, 0})}, {droplet({60, 0})}});
        // 60 lies above the threshold of 50 in channel 0 and 0 below it in channel 1, which is
        // zone 1. The population of zones 1 and 3 therefore counts the droplet.
        setThresholds(experiment, {50, 50});
        addPopulation(experiment, {1, 3});
        dataSet.setExperiment(contentOf(std::move(experiment)));
    }
    void useWriter(bool fails)
    {
        // Keeps saves off the disk: the writer notes each attempt in writes, and does so as well
        // when it is told to fail.
        dataSet.setExperimentFileWriter(std::make_unique<RecordingWriter>(&writes, fails));
    }

    ExperimentDataSet dataSet;
    std::vector<RecordingWriter::Record> writes;
};

TEST_F(LoadMergeSaveTest, MergeRefusalsInOrderLeaveEverythingAsItWas)
{
    loadTwoChambers();
    using Change = std::function<void(Experiment&)>;
    // Lifts a change of the configuration to a change of the experiment: the configuration is
    // copied out, changed and set again. The change is captured by value because the parameter is
    // gone when the returned lambda runs.
    const auto withConfig = [](std::function<void(LibOrvid::Analysis::Config&)> change) {
        return [change](Experiment& experiment) {
            auto config = experiment.config();
            change(config);
            experiment.setConfig(config);
        };
    };
    // The first three cases use the open chip C1 as well, yet are refused for scanner, chip type
    // and mix, so those checks come before the one for the same chip. The last case needs C2 to
    // get past that check and reach the channels.
    const std::vector<std::tuple<Change, std::wstring, std::size_t, std::string>> cases{
        {withConfig([](auto& c) { c.m_resolution += 1; }), L"C1", 2,
         "Cannot add an experiment from a different scanner."},
        {withConfig([](auto& c) { c.m_chip_type = LibOrvid::Analysis::ChipType::Tesk; }), L"C1", 2,
         "Cannot add an experiment with different chips."},
        {withConfig([](auto& c) { c.m_drop_diameter += 1; }), L"C1", 2,
         "Cannot add an experiment with a different mix."},
        {[](Experiment&) {}, L"C1", 2, "Cannot add an experiment with the same chip."},
        {[](Experiment&) {}, L"C2", 3, "Cannot add an experiment with different channels."},
    };
    for (const auto& [change, chip, channels, message] : cases) {
        // Each droplet has one value per channel, so the case with three channels needs a third
        // value.
        auto added = experimentOf({{channels == 3 ? droplet({60, 0, 0}) : droplet({60, 0})}}, channels, chip);
        change(added);
        EXPECT_EQ(refusalOf(dataSet, std::move(added)), message);
        // The data set is loaded once for all cases, so anything a refused merge left behind would
        // show here. Chamber 2 would be the first one added; as it does not exist, its droplet
        // count is 0, and the name has no star.
        EXPECT_EQ(dataSet.chamberCount(), 2u);
        EXPECT_EQ(dataSet.pipelines().chamberCount(), 2u);
        EXPECT_EQ(dataSet.displayedExperimentName(), "Test") << message;
        EXPECT_EQ(dataSet.chamberDropletCount(LibOrvid::Index(2)), 0u);
    }
}

TEST_F(LoadMergeSaveTest, MergeAppendsChambersWithShiftedChipPositions)
{
    // The shift is the largest open position rounded up to a multiple of three: 2 gives 3, 3 stays
    // 3, 4 gives 6, and no chambers give 0. The case {4, 1} shows that the largest position
    // counts, not the last.
    const std::vector<std::pair<std::vector<std::uint64_t>, std::uint64_t>> cases{
        {{1, 2}, 3}, {{3}, 3}, {{4, 1}, 6}, {{}, 0}};
    for (const auto& [open, shift] : cases) {
        std::vector<std::vector<LibOrvid::Droplet>> chambers(open.size(), {droplet({60, 0})});
        auto experiment = experimentOf(std::move(chambers));
        setChipPositions(experiment, open);
        dataSet.setExperiment(contentOf(std::move(experiment)));

        auto added = experimentOf({{droplet({60, 0})}, {droplet({60, 0})}}, 2, L"C2");
        setChipPositions(added, {1, 2});
        // Created between loading and merging, so the single signal expected below belongs to the
        // merge.
        QSignalSpy names(&dataSet, &ExperimentDataSet::experimentNameChanged);
        dataSet.addExperiment(contentOf(std::move(added)));

        ASSERT_EQ(dataSet.chamberCount(), open.size() + 2);
        // Added chambers follow the open ones in their own order. With {4, 1} open they are
        // chambers 2 and 3, and their positions 1 and 2 become 7 and 8.
        EXPECT_EQ(dataSet.experimentDetails(LibOrvid::Index(open.size())).chipPositionNo, 1 + shift);
        EXPECT_EQ(dataSet.experimentDetails(LibOrvid::Index(open.size() + 1)).chipPositionNo, 2 + shift);
        EXPECT_EQ(dataSet.chamberDropletCount(LibOrvid::Index(open.size() + 1)), 1u);
        ASSERT_EQ(names.count(), 1);
        EXPECT_EQ(names.at(0).at(0).toString(), "*Test");
    }
}

TEST_F(LoadMergeSaveTest, MergedPoolingsKeepTheirChambers)
{
    loadTwoChambers();
    auto added = experimentOf({{}, {}, {}}, 2, L"C2");
    // The pooling refers to chambers 1 and 2 of the added experiment. Two chambers are already
    // open, so after the merge it must refer to 3 and 4.
    added.createPooling({LibOrvid::Index(1), LibOrvid::Index(2)});
    dataSet.addExperiment(contentOf(std::move(added)));
    ASSERT_EQ(dataSet.experiment().poolingCount(), 1u);
    const auto& pooling = dataSet.experiment().poolings().front();
    EXPECT_EQ(pooling.front().chamberNumber(), 3u);
    EXPECT_EQ(pooling.back().chamberNumber(), 4u);
}

TEST_F(LoadMergeSaveTest, LoadAnalysisRefusesOtherChannels)
{
    loadTwoChambers();
    QSignalSpy modified(&dataSet, &ExperimentDataSet::zoningModified);
    // Three channels against the two of the open experiment, which is what the refusal is about.
    LibOrvidQt::ZoningAndPopulations other{LibOrvidQt::Zoning::PosNegThreshold({0, 1, 2}, 0, true), {}};
    try {
        dataSet.loadAnalysis(std::move(other));
        ADD_FAILURE() << "accepted";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Unable to load zva file, incoherent channels");
    }
    EXPECT_EQ(dataSet.populationCount(), 1u);
    // The write lock can be taken only if nobody holds the lock at all, so this shows that the
    // refusal released it on the way out. It must be given back at once, or later calls would wait
    // for it.
    EXPECT_TRUE(dataSet.lock().tryLockForWrite());
    dataSet.lock().unlock();
    // Drops whatever the refused load may have signalled, so that only the threshold change below
    // is counted.
    modified.clear();
    boost::get<LibOrvidQt::Zoning::PosNegThreshold>(dataSet.experiment().temporaryZoning()).setChannelThreshold(0, 1);
    EXPECT_EQ(modified.count(), 1) << "the zonings are connected again";
}

TEST_F(LoadMergeSaveTest, LoadAnalysisInstallsZoningAndPopulations)
{
    loadTwoChambers();
    std::vector<std::string> order;
    QObject::connect(&dataSet, &ExperimentDataSet::populationsChanged, [&] { order.push_back("populations"); });
    QObject::connect(&dataSet, &ExperimentDataSet::zoningModified, [&] { order.push_back("zoning"); });
    LibOrvidQt::Population::PopulationHolder populations;
    populations.add();
    populations.add();
    // Zone 0 is for droplets negative in both channels.
    populations.at(Index(1)).zones = {0};
    // Populations are announced before the zoning, each once. They replace the earlier single
    // population, so the count becomes two and not three.
    dataSet.loadAnalysis({LibOrvidQt::Zoning::PosNegThreshold({0, 1}, 0, true), std::move(populations)});
    EXPECT_EQ(order, (std::vector<std::string>{"populations", "zoning"}));
    EXPECT_EQ(dataSet.populationCount(), 2u);
    // A value equal to its threshold counts as positive, so with thresholds of 0 the droplet (60,
    // 0) is in zone 3 and not in zone 0.
    EXPECT_EQ(dataSet.populationStatistics(LibOrvid::Index(1), Index(1)).positives, 0u)
        << "thresholds 0: the droplet is positive in both channels";
    EXPECT_TRUE(dataSet.isModified());
}

TEST_F(LoadMergeSaveTest, LoadedOrAddedIsAnnouncedOnRequest)
{
    std::vector<std::string> order;
    QObject::connect(&dataSet, &ExperimentDataSet::experimentLoadedOrAdded, [&] { order.push_back("loaded"); });
    QObject::connect(&dataSet, &ExperimentDataSet::populationsChanged, [&] { order.push_back("populations"); });
    // Works on a data set without an experiment too: both signals are sent, the loaded one first.
    dataSet.triggerExperimentLoadedOrAdded();
    EXPECT_EQ(order, (std::vector<std::string>{"loaded", "populations"}));
}

TEST_F(LoadMergeSaveTest, SaveWritesBesideTheArchive)
{
    // An archive's ending is replaced by .zvr whatever its case, so X.ZVX becomes X.zvr in the
    // same folder. A path that already ends in .zvr is kept.
    const std::vector<std::pair<std::wstring, QString>> cases{
        {L"/data/x.zvx", "/data/x.zvr"}, {L"/data/X.ZVX", "/data/X.zvr"}, {L"/data/y.zvr", "/data/y.zvr"}};
    useWriter(false);
    for (const auto& [path, written] : cases) {
        auto experiment = experimentOf({{}});
        experiment.setPath(path);
        experiment.setModified();
        dataSet.setExperiment(contentOf(std::move(experiment)));
        dataSet.save();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().path, written);
        EXPECT_EQ(writes.back().polygonLists, 1u);
        // The data set takes over the path actually written, so the next save goes to the .zvr
        // file. The star set by setModified is gone as well.
        EXPECT_EQ(QString::fromStdWString(dataSet.experimentPath()), written);
        EXPECT_EQ(dataSet.displayedExperimentName(), "Test");
    }
}

TEST_F(LoadMergeSaveTest, DefaultWriterWritesTheExperimentFile)
{
    auto session = TestSupport::ServiceSession::research();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto experiment = experimentOf({{droplet({60, 0})}});
    experiment.setPath(folder.filePath("run.zvx").toStdWString());
    dataSet.setExperiment(contentOf(std::move(experiment)));
    // No writer was set, so this goes through the one the data set brings along and creates a real
    // file.
    dataSet.save();
    // QFileInfo reports a size of 0 for a missing file, so this covers both existence and content.
    // The .zvx path was only a name and must not come into being.
    EXPECT_TRUE(QFileInfo(folder.filePath("run.zvr")).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("run.zvx")));
}

TEST_F(LoadMergeSaveTest, SaveAsOntoAnArchiveWritesTheExperimentFileBesideIt)
{
    auto session = TestSupport::ServiceSession::research();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The content only has to be recognisable, so that it can be compared byte for byte after the
    // save.
    const QByteArray archiveBytes("PK\x03\x04 the reader's archive");
    for (const QString archive : {"x.zvx", "y.ZVX"}) {
        QFile file(folder.filePath(archive));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archiveBytes);
        file.close();
        // Loaded anew in each turn, so the name and path taken over from the previous save do not
        // carry into this one.
        dataSet.setExperiment(contentOf(experimentOf({{droplet({60, 0})}})));

        dataSet.saveAs(folder.filePath(archive));

        // completeBaseName drops the last suffix in any case, so "y.ZVX" leads to "y.zvr".
        const QString written = folder.filePath(QFileInfo(archive).completeBaseName() + ".zvr");
        EXPECT_GT(QFileInfo(written).size(), 0) << archive.toStdString();
        EXPECT_EQ(QString::fromStdWString(dataSet.experimentPath()), written);
        // Saving under a new path renames the experiment as well: "Test" becomes "x" or "y",
        // without a star.
        EXPECT_EQ(dataSet.displayedExperimentName(), QFileInfo(archive).completeBaseName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), archiveBytes) << "the archive is left as it was";
    }
}

TEST_F(LoadMergeSaveTest, SavedFileHoldsItsOwnAuditEntry)
{
    auto session = TestSupport::ServiceSession::regulated();
    // The audit entries checked below are made in a regulated session with a user logged in.
    session.loginWithAllPermissions(L"admin");
    loadTwoChambers();
    useWriter(false);
    dataSet.save();
    dataSet.saveAs("/data/other.zvr");
    ASSERT_EQ(writes.size(), 2u);
    const auto trail = dataSet.experiment().auditTrail();
    ASSERT_EQ(trail.size(), 2u);
    // The entry is added before the writer runs, so the file contains the record of its own
    // saving: one entry in the first file, two in the second.
    EXPECT_EQ(writes[0].auditEntries, 1u);
    EXPECT_EQ(trail[0].message, L"Saving experiment");
    EXPECT_EQ(writes[1].auditEntries, 2u);
    EXPECT_EQ(trail[1].message, L"Saving experiment as : /data/other.zvr");
    EXPECT_EQ(writes[1].path, "/data/other.zvr");
    EXPECT_EQ(dataSet.displayedExperimentName(), "other");
}

TEST_F(LoadMergeSaveTest, FailedSaveChangesNothing)
{
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    auto experiment = experimentOf({{}});
    experiment.setPath(L"/data/x.zvx");
    experiment.setModified();
    dataSet.setExperiment(contentOf(std::move(experiment)));
    useWriter(true);
    // Starts after loading, so any name signal it records would come from the failed saves.
    QSignalSpy names(&dataSet, &ExperimentDataSet::experimentNameChanged);

    EXPECT_THROW(dataSet.save(), LibUtils::RuntimeError);
    EXPECT_THROW(dataSet.saveAs("/data/new.zvr"), LibUtils::RuntimeError);

    // Both attempts reached the writer, so the failure happened while writing and not before.
    EXPECT_EQ(writes.size(), 2u);
    // Path, name and star are taken over only after a successful write, so the old path remains
    // and the experiment still counts as modified.
    EXPECT_EQ(dataSet.experimentPath(), L"/data/x.zvx");
    EXPECT_EQ(dataSet.displayedExperimentName(), "*Test");
    // A successful save has its entry in place before writing, so a failed one must leave none
    // behind, or the trail would report a save that did not happen.
    EXPECT_TRUE(dataSet.experiment().auditTrail().empty());
    EXPECT_EQ(names.count(), 0);
}

} // namespace
