// Content the data model cannot hold, handed to the data set: refused with the cause, and the
// experiment it holds stays as it was, for a load as for a merge.

#include "DataSetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Vostra;
using namespace Vostra::DataSetTests;

namespace {

struct Unholdable {
    const char* name;
    std::function<Experiment()> experiment;
    std::string cause;
};

const Unholdable unholdable[] = {
    {"population zone at the zone count",
     [] {
         auto experiment = experimentOf({{droplet({60, 0})}}, 2, L"C7");
         setThresholds(experiment, {50, 50});
         addPopulation(experiment, {3, 4});
         return experiment;
     },
     "Invalid zone 4 of population 1"},
    // Specific negative zones name the zones whose channels the population's statistics take.
    {"specific negative zone at the zone count",
     [] {
         auto experiment = experimentOf({{droplet({60, 0})}}, 2, L"C7");
         setThresholds(experiment, {50, 50});
         addPopulation(experiment, {3}, {4});
         return experiment;
     },
     "Invalid zone 4 of population 1"},
};

TEST(UnholdableContent, IsRefusedByLoadAndMergeWhileTheHeldExperimentStays)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    ExperimentDataSet dataSet;
    auto held = experimentOf({{droplet({60, 0})}, {droplet({60, 0}), droplet({10, 70})}});
    setThresholds(held, {50, 50});
    addPopulation(held, {1});
    dataSet.setExperiment(contentOf(std::move(held)));

    for (const auto& row : unholdable) {
        SCOPED_TRACE(row.name);
        for (const bool merge : {false, true}) {
            try {
                auto content = contentOf(row.experiment());
                merge ? dataSet.addExperiment(std::move(content)) : dataSet.setExperiment(std::move(content));
                ADD_FAILURE() << "installed";
            } catch (const LibUtils::RuntimeError& error) {
                EXPECT_EQ(error.what(), row.cause);
            }
            ASSERT_EQ(dataSet.chamberCount(), 2U);
            EXPECT_EQ(dataSet.chamberDropletCount(LibOrvid::Index(1)), 2U);
            EXPECT_EQ(dataSet.populationCount(), 1U);
            EXPECT_EQ(dataSet.experiment().chamber(LibOrvid::Index(0)).chipId(), L"C1");
        }
    }
}

// A droplet of one channel of two is held, and the exclusion filter removes it.
TEST(UnholdableContent, ADropletOfFewerChannelsIsHeldAndExcluded)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentOf(experimentOf({{droplet({60, 0}), droplet({60})}}, 2, L"C7")));
    ASSERT_EQ(dataSet.chamberCount(), 1U);
    EXPECT_EQ(dataSet.experiment().chamber(LibOrvid::Index(0)).dropletCount(), 2U);
    EXPECT_EQ(dataSet.pipelines().removedDropletCount(0), 1);
}

} // namespace
