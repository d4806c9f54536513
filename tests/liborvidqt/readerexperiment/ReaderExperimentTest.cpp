/*
 * Exercises the reader experiment template: its default layout, channel table, chamber labels, and
 * the edits that change it. The edits are checked for three effects: the audit entry, the modified
 * flag and the official template flag, which do not all change together. A service session is
 * created before each experiment and decides, with the presence of regulatory data, whether an
 * edit is recorded, refused or simply applied. The last test covers arguments outside the valid
 * ranges, which end the process.
 */
#include "liborvidqt/readerexperiment/ReaderExperiment.h"

#include "datamodelsupport/ServiceSession.h"
#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt::ReaderExperiment;
using Vostra::LibElectronicRecords::RegulatoryData;
using Vostra::TestSupport::ServiceSession;

// Channels 4 and 0 are used and channel 2 is present but unused. A std::map sorts its keys, so the
// order written here does not matter, and usedChannels() is expected to give 0, 4.
std::map<std::size_t, ReaderChannel> twoUsedChannels()
{
    return {{4, {L"Cy5", L"KRAS", true}}, {0, {L"FAM", L"EGFR", true}}, {2, {L"HEX", L"", false}}};
}

// Reduces the audit trail to its texts in recorded order, so that a test can compare the whole
// trail at once and notice a missing, extra or misplaced entry.
std::vector<std::wstring> messages(const Experiment& experiment)
{
    std::vector<std::wstring> result;
    for (const auto& entry : experiment.auditTrail()) {
        result.push_back(entry.message);
    }
    return result;
}

// A reader experiment with electronic records in a regulated run with a logged-in user.
class RecordedReaderExperiment : public ::testing::Test {
protected:
    RecordedReaderExperiment() { session.loginWithAllPermissions(L"ann"); }

    // Declared before the experiment, so the session exists when the experiment is built and
    // outlives it. The login comes in the constructor body, after both members are ready.
    ServiceSession session = ServiceSession::regulated();
    Experiment experiment{0, twoUsedChannels(), 1.5F, RegulatoryData()};
};

TEST(ReaderExperiment, NewExperimentHasOneHolderOfThreeChips)
{
    const auto session = ServiceSession::research();
    struct Case {
        int chipType;
        std::size_t chambersPerChip;
    };
    // Chip type 0 has 4 chambers per chip, types 1 and 2 have 16.
    for (const auto testCase : {Case{0, 4}, Case{1, 16}, Case{2, 16}}) {
        const Experiment experiment(testCase.chipType, {}, 0.0F);
        EXPECT_EQ(experiment.holderCount(), 1U);
        EXPECT_EQ(experiment.chambersPerChip(), testCase.chambersPerChip);
        // Coordinates are holder, chip and chamber, counted from 0. With 16 chambers per chip the
        // last one of the new holder is {0, 2, 15}, so reading it proves that the whole range
        // exists.
        const FullChamberCoord last{0, 2, testCase.chambersPerChip - 1};
        EXPECT_TRUE(experiment.isChamberEnabled(last));
        EXPECT_TRUE(experiment.chamber(last).sampleId.empty());
        EXPECT_FALSE(experiment.chamberResult(last));
        const auto& form = experiment.chamberChannelForm(last, 5);
        EXPECT_EQ(form.sampleType, 0);
        EXPECT_FALSE(form.referenceConcentration);
        EXPECT_EQ(form.dilution, 1.0);
    }
    const Experiment experiment(0, {}, 0.0F);
    EXPECT_FALSE(experiment.isModified());
    EXPECT_FALSE(experiment.isOfficialTemplate());
    EXPECT_EQ(experiment.softwareDetails().softwareVersion, (Vostra::LibUtils::VostraVersion{0, 0, 0, 3}));
    EXPECT_FALSE(experiment.timestamp());
    EXPECT_EQ(experiment.poolingCount(), 0U);
}

TEST(ReaderExperiment, EveryTableChannelHasAHundredMillisecondExposure)
{
    const auto session = ServiceSession::research();
    const Experiment experiment(0, twoUsedChannels(), 1.5F);
    // Only three channels were passed in, yet all six of the table exist and have the default
    // exposure.
    for (std::size_t channel = 0; channel < 6; ++channel) {
        ASSERT_TRUE(experiment.hasChannel(channel)) << channel;
        EXPECT_EQ(experiment.exposureTimeOfChannel(channel), 100U) << channel;
    }
    EXPECT_FALSE(experiment.hasChannel(6));
    // Channel 2 is left out because its used flag is false, although it has a fluorophore.
    EXPECT_EQ(experiment.usedChannels(), (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(experiment.fluorophoreOfChannel(4), L"Cy5");
    EXPECT_EQ(experiment.targetOfChannel(0), L"EGFR");
    EXPECT_TRUE(experiment.fluorophoreOfChannel(3).empty());
    EXPECT_EQ(experiment.colorNameOfChannel(5), L"Infra-Red");
    EXPECT_EQ(experiment.colorIdOfChannel(0), L"#FF2f39c0");
    EXPECT_FLOAT_EQ(experiment.zValue(), 1.5F);
}

TEST(ReaderExperiment, ChamberLabels)
{
    const auto session = ServiceSession::research();
    const Experiment fourChambers(0, {}, 0.0F);
    const Experiment sixteenChambers(1, {}, 0.0F);
    struct Case {
        const Experiment* experiment;
        FullChamberCoord coord;
        const wchar_t* label;
    };
    // Letters run down the chambers and numbers across the chips, three chips to a holder. With 4
    // chambers a chip takes one column, so {1, 2, 1} is row B, column 1 * 3 + 2 + 1 = 6. With 16
    // chambers a chip takes two columns of eight, so {0, 1, 9} is the second row of the second
    // column of chip 1: B4.
    const Case cases[] = {
        {&fourChambers, {0, 0, 0}, L"A1"},     {&fourChambers, {0, 0, 3}, L"D1"},
        {&fourChambers, {0, 1, 0}, L"A2"},     {&fourChambers, {1, 2, 1}, L"B6"},
        {&sixteenChambers, {0, 0, 0}, L"A1"},  {&sixteenChambers, {0, 0, 7}, L"H1"},
        {&sixteenChambers, {0, 0, 8}, L"A2"},  {&sixteenChambers, {0, 0, 15}, L"H2"},
        {&sixteenChambers, {0, 1, 0}, L"A3"},  {&sixteenChambers, {0, 1, 9}, L"B4"},
        {&sixteenChambers, {1, 0, 0}, L"A7"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(chamberLabel(testCase.coord, *testCase.experiment), testCase.label);
    }
}

TEST_F(RecordedReaderExperiment, ExposureTimeEditIsRecordedAndMakesTheTemplateUnofficial)
{
    // The sixth argument marks the template as official. Setting the details leaves the experiment
    // unmodified, so the flags checked at the end can only come from the exposure edit.
    experiment.setDetails(L"EXP-1", L"2024-01-02", L"Kavri6", L"mix", L"tpl", true, L"kit", L"H1");
    ASSERT_TRUE(experiment.isOfficialTemplate());
    ASSERT_TRUE(experiment.timestamp());
    EXPECT_FALSE(experiment.isModified());

    experiment.setExposureTime(0, 250);
    EXPECT_EQ(experiment.exposureTimeOfChannel(0), 250U);
    // The entry names the channel by its colour, Blue for channel 0, not by its number.
    EXPECT_EQ(messages(experiment), std::vector<std::wstring>{L"Set Blue channel exposure time to 250 ms"});
    EXPECT_EQ(experiment.auditTrail()[0].username, L"ann");
    EXPECT_TRUE(experiment.isModified());
    EXPECT_FALSE(experiment.isOfficialTemplate());
}

TEST_F(RecordedReaderExperiment, RemovingEveryHolderRecordsEachRemoval)
{
    experiment.removeHolder(0);
    EXPECT_EQ(experiment.holderCount(), 0U);
    EXPECT_EQ(messages(experiment), std::vector<std::wstring>{L"Remove holder 0"});
    // Removing a holder is recorded but does not set the modified flag, unlike an exposure edit.
    EXPECT_FALSE(experiment.isModified());
}

TEST_F(RecordedReaderExperiment, PoolingsAreRecordedWithChamberLabels)
{
    EXPECT_EQ(experiment.createPooling({{0, 0, 0}, {0, 0, 1}}), 0U);
    // Chamber C1 is given twice here and appears once in the recorded message.
    experiment.createPooling({{0, 0, 2}, {0, 1, 3}, {0, 0, 2}});
    experiment.createPooling({{0, 1, 0}, {0, 1, 1}});
    experiment.createPooling({{0, 2, 0}, {0, 2, 1}});
    // Ids count up from 0, so this removes the last of the four poolings and three remain.
    experiment.removePooling(3);
    const std::vector<std::wstring> expected{
        L"Create the new pooling id 0 with the following chambers: A1, B1",
        L"Create the new pooling id 1 with the following chambers: C1, D2",
        L"Create the new pooling id 2 with the following chambers: A2, B2",
        L"Create the new pooling id 3 with the following chambers: A3, B3",
        L"Remove the pooling id 3",
    };
    EXPECT_EQ(messages(experiment), expected);
    EXPECT_EQ(experiment.poolingCount(), 3U);
    EXPECT_FALSE(experiment.isModified());
}

TEST_F(RecordedReaderExperiment, StoredFilesMakeTheTemplateUnofficial)
{
    using Setter = void (Experiment::*)(boost::optional<StoredFile>);
    using Getter = const boost::optional<StoredFile>& (Experiment::*)() const;
    // Pairs each setter with its getter as member pointers, so that the four kinds of stored file
    // go through the same checks.
    const std::pair<Setter, Getter> files[] = {
        {&Experiment::setCompensationFile, &Experiment::compensationFile},
        {&Experiment::setConfigurationFile, &Experiment::configurationFile},
        {&Experiment::setPlotSettingsFile, &Experiment::plotSettingsFile},
        {&Experiment::setAnalysisFile, &Experiment::analysisFile},
    };
    for (const auto& file : files) {
        Experiment fresh(0, {}, 0.0F);
        // The template has to be official first, or the later check for an unofficial one would
        // pass without the setter doing anything.
        fresh.setDetails(L"", L"", L"", L"", L"", true, L"", L"");
        (fresh.*file.first)(StoredFile(L"entry.json", L"{}"));
        // Asserted before the dereference below, since an empty optional must not be read.
        ASSERT_TRUE((fresh.*file.second)());
        EXPECT_EQ((fresh.*file.second)()->content, L"{}");
        EXPECT_FALSE(fresh.isOfficialTemplate());
        EXPECT_TRUE(fresh.isModified());
        (fresh.*file.first)(boost::none);
        // Storing boost::none clears the file again.
        EXPECT_FALSE((fresh.*file.second)());
    }
    EXPECT_TRUE(experiment.auditTrail().empty());
}

TEST(ReaderExperimentRecords, RefusedEntryLeavesARegulatedTemplateUnchanged)
{
    const auto session = ServiceSession::regulated();
    // Nobody logs in here, unlike in the fixture, so an edit that needs an audit entry throws.
    Experiment experiment(0, {}, 0.0F, RegulatoryData());
    EXPECT_THROW(experiment.setExposureTime(1, 300), Vostra::LibUtils::RuntimeError);
    EXPECT_THROW(experiment.removeHolder(0), Vostra::LibUtils::RuntimeError);
    EXPECT_THROW(experiment.createPooling({{0, 0, 0}, {0, 0, 1}}), Vostra::LibUtils::RuntimeError);
    // A refused edit must leave nothing half done: the exposure keeps its default of 100, the
    // holder remains and no pooling is created.
    EXPECT_EQ(experiment.exposureTimeOfChannel(1), 100U);
    EXPECT_EQ(experiment.holderCount(), 1U);
    EXPECT_EQ(experiment.poolingCount(), 0U);
    EXPECT_FALSE(experiment.isModified());
}

TEST(ReaderExperimentRecords, ResearchTemplateWithoutRecordsRecordsNothing)
{
    const auto session = ServiceSession::research();
    // Built without RegulatoryData, so the same edits succeed with no user and leave the trail
    // empty.
    Experiment experiment(0, {}, 0.0F);
    experiment.setExposureTime(1, 300);
    experiment.createPooling({{0, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(experiment.exposureTimeOfChannel(1), 300U);
    EXPECT_FALSE(experiment.hasRegulatoryData());
    EXPECT_TRUE(experiment.auditTrail().empty());
}

TEST(ReaderExperimentDeathTest, ContractsEndTheProcess)
{
    const auto session = ServiceSession::research();
    // Chip type 0 gives one holder, chips 0 to 2, chambers 0 to 3 and channels 0 to 5. Apart from
    // the empty pooling, each call below goes one past the end of such a range.
    Experiment experiment(0, {}, 0.0F);
    EXPECT_DEATH(experiment.setExposureTime(6, 100), "precondition");
    EXPECT_DEATH(experiment.removeHolder(1), "precondition");
    EXPECT_DEATH(experiment.createPooling({}), "precondition");
    EXPECT_DEATH(experiment.chipId(0, 3), "precondition");
    EXPECT_DEATH(experiment.chamber({0, 0, 4}), "precondition");
}

} // namespace
