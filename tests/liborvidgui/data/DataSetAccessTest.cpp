/*
 * Checks the access functions that read an experiment data set through a pointer: counts, droplet
 * ranges, channels, lock, permissions and chamber selection. The fixture fills one data set with 3
 * chambers of 10 droplets each and two channels, and the tests compare the results with these
 * numbers or with the data set itself.
 */
#include "liborvidgui/channels/ChannelEntries.h"
#include "liborvidgui/data/DataSetAccess.h"

#include "datamodelsupport/ExperimentBuilder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

using namespace Vostra::LibOrvidQt;
using Data::ExperimentDataSet;

class DataSetAccess : public ::testing::Test {
protected:
    DataSetAccess() : dataSet(std::make_unique<ExperimentDataSet>()), holder(dataSet.get())
    {
        auto experiment = Vostra::TestSupport::ExperimentBuilder().chambers(3).dropletsPerChamber(10).channels({0, 2}).build();
        // The channel count has to be read here, before the experiment is moved into the content
        // below.
        Vostra::LibOrvid::CompensationWithName none{L"", Vostra::LibOrvid::Compensation(experiment.channelCount())};
        dataSet->setExperiment(Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    }

    // Must stay declared before the holder, because members are initialised in this order and the
    // holder takes its pointer from here. The holder does not own the data set.
    std::unique_ptr<ExperimentDataSet> dataSet;
    ExperimentDataSet* holder;
};

TEST_F(DataSetAccess, DropletCountsAndRangesComeFromThePipelineBuffers)
{
    EXPECT_EQ(Data::pipelineChamberCount(holder), 3u);
    EXPECT_EQ(Data::pipelineDropletCount(holder, 1), 10u);
    const auto one = Data::chamberDropletRange(holder, 2);
    EXPECT_EQ(std::distance(one.begin(), one.end()), 10);
    const auto two = Data::multiChamberDropletRange(holder, std::vector<std::pair<std::size_t, int>>{{2, 7}, {0, 9}});
    // The chambers come back in the order requested, 2 before 0, without being sorted. Both
    // contribute all their droplets, 2 x 10 = 20.
    EXPECT_EQ(two.chambers(), std::vector<std::size_t>({2, 0}));
    EXPECT_EQ(std::distance(two.begin(), two.end()), 20);
}

TEST_F(DataSetAccess, ChannelsLockPermissionAndSelectionPassThrough)
{
    EXPECT_EQ(Data::channelIdsOf(holder), std::vector<std::size_t>({0, 2}));
    EXPECT_EQ(Data::axisParametersOf(holder).size(), 2);
    // The addresses are compared, because a lock protects the data only if everyone uses the same
    // object.
    EXPECT_EQ(Data::dataSetLock(holder), &dataSet->lock());
    EXPECT_TRUE(Data::hasPermissionOf(holder, 4)) << "research mode grants everything";

    Data::setChamberSelectionOf(holder, {ExperimentMvc::SortedIndex(1)});
    ASSERT_EQ(Data::selectedChambersOf(holder).size(), 1);
    EXPECT_EQ(Data::selectedChambersOf(holder).front().chamberNumber(), 1u) << "row 1 holds chamber 1";

    // The entries are read in two ways, through the pointer and directly from the channel map, and
    // both must give the same names.
    const auto entries = Vostra::LibOrvidGui::channelEntries(holder);
    const auto fromMap = Vostra::LibOrvidGui::channelEntries(dataSet->experiment().channels());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(1).name, fromMap.at(1).name);
}

} // namespace
