// Zone and QC tables under threshold zonings of several channel counts and under a polygon
// zoning.

#include "ExportFixture.h"
#include "ExportReadBack.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/io/export/Exporter.h"
#include "liborvidqt/zoning/Polygons.h"
#include "liborvidqt/zoning/Zoning.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <regex>

namespace {

using ExportTests::columnOf;
using ExportTests::readBack;
using nlohmann::json;
using Vostra::LibOrvidQt::IO::Impl::Exporter;

// Lets the caller write its tables into a fresh temporary folder and returns the "csv" part of
// what readBack finds there, keyed by file name. The folder is deleted on return, so only the
// returned JSON outlives the call.
json exportedCsv(Vostra::LibOrvidQt::Data::ExperimentDataSet& dataSet, const std::function<void(Exporter&)>& write)
{
    QTemporaryDir dir;
    {
        // The inner block ends the exporter's life before readBack opens the folder, so whatever
        // its destructor still does comes before the read.
        Exporter exporter(&dataSet, QDir(dir.path()), true, false);
        write(exporter);
    }
    return readBack(dir.path()).at("csv");
}

TEST(ZoneDetails, ThreeChannelZonesHaveTheirShapesAndOtherChannelCountsNone)
{
    const struct {
        // Channel indexes count from 0 while the titles count from 1: {0, 2, 4} is expected as
        // Chan1, Chan3 and Chan5. The gaps show that a name follows the channel's index, not its
        // place in the list.
        std::vector<std::size_t> channels;
        bool shaped;
    } cases[] = {{{0, 2, 4}, true}, {{0, 2}, false}, {{0, 1, 2, 3}, false}};
    for (const auto& c : cases) {
        auto dataSet = Vostra::TestSupport::dataSetOf(
            Vostra::TestSupport::ExperimentBuilder().channels(c.channels).chambers(4).dropletsPerChamber(50).build());
        const json files = exportedCsv(*dataSet, [](Exporter& exporter) { exporter.writeZoneDetails(); });
        const auto& rows = files.at("Test_Zone_Details.csv");
        // Each channel doubles the zones: 2, 3 and 4 channels give 4, 8 and 16 per chamber. With 4
        // chambers and the header that is 17, 33 and 65 rows.
        const std::size_t zones = std::size_t{1} << c.channels.size();
        ASSERT_EQ(rows.size(), 1 + 4 * zones) << c.channels.size();
        for (std::size_t row = 1; row < rows.size(); ++row) {
            EXPECT_EQ(rows[row].at(5), "Quadrant");
            // Columns 6 to 10 go together: three channel names, the corner points and a range.
            // They are either all filled or all "N/A".
            for (std::size_t column = 6; column < 11; ++column) {
                EXPECT_EQ(rows[row].at(column) == "N/A", !c.shaped) << row << ", " << column;
            }
        }
        if (c.shaped) {
            EXPECT_EQ(rows[1].at(1), "C1-A1");
            EXPECT_EQ(rows[1].at(4), "B0-G0-R0");
            EXPECT_EQ((json{rows[1].at(6), rows[1].at(7), rows[1].at(8)}), (json{"Chan1", "Chan3", "Chan5"}));
            EXPECT_TRUE(std::regex_match(rows[1].at(9).get<std::string>(), std::regex(R"(\(\d+;\d+\)(; \(\d+;\d+\))+)")))
                << rows[1].at(9);
            EXPECT_TRUE(std::regex_match(rows[1].at(10).get<std::string>(), std::regex(R"(\d+;\d+)"))) << rows[1].at(10);
            // Row 0 is the header and a chamber has 8 zones, so row 8 is the last zone of the
            // first chamber, with each channel on its upper side.
            EXPECT_EQ(rows[8].at(4), "B1-G1-R1");
            EXPECT_EQ(rows[8].at(10), "0;65535");
        }
    }
}

TEST(ZoneDetails, PolygonZoningHasPolygonZonesAndNoThresholdColumns)
{
    auto dataSet = Vostra::TestSupport::exportFixture();
    dataSet->resetZoning(Vostra::LibOrvidQt::Zoning::Polygons({0, 2, 4}, 4, true));
    // The polygon lies on channels 0 and 2 only. In the table its 6000.4 becomes 6000, and channel
    // 4, which it does not bound, gets the range 0;65535.
    dataSet->addPolygonZone(0, 2, QPolygonF({{100, 100}, {5000, 100}, {5000, 6000.4}}));
    const auto population = dataSet->addPopulation();
    // The zones are set straight on the experiment's population, so the data set has to be told of
    // the change afterwards.
    dataSet->experiment().population(population).zones = Vostra::LibOrvidQt::Zoning::zoneIds(dataSet->experiment().zoning());
    dataSet->onPopulationUpdated(population);

    const json files = exportedCsv(*dataSet, [](Exporter& exporter) {
        exporter.writeZoneDetails();
        exporter.writeAdvancedQcIndicators();
        exporter.writeExperimentContextData({});
    });
    const auto& zones = files.at("Exp1_Zone_Details.csv");
    // One polygon zone in each of the 4 chambers, and the header.
    ASSERT_EQ(zones.size(), 5U);
    EXPECT_EQ(zones[1], (json{"Sample 1", "C1-A1", "Sample 1", "", "1", "Polygon", "Chan1", "Chan3", "Chan5",
                              "(100;100); (5000;100); (5000;6000)", "0;65535"}));
    const auto& advanced = files.at("Exp1_QC_Advanced.csv");
    EXPECT_EQ(advanced.at(0).size(), 4U + 6U);
    // A negative column means that the header has no such title.
    EXPECT_LT(columnOf(advanced.at(0), "Analysis_LED1_AutomatedThreshold"), 0);
    const auto& experiment = files.at("Exp1_Experiment_Details.csv");
    EXPECT_EQ(experiment.at(1).at(columnOf(experiment.at(0), "Zoning Type")), "Polygons");
    EXPECT_EQ(experiment.at(1).at(columnOf(experiment.at(0), "Zoning Scope")), "Common for all chambers");
}

} // namespace
