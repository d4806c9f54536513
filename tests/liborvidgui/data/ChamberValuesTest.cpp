/*
 * Checks the map from a chamber's full id to its position pair, as built from the chambers of an
 * experiment. Chambers are handled in the order they were added, and a later one with the same
 * full id replaces the earlier entry.
 */
#include "liborvidgui/data/ChamberValues.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"

#include <gtest/gtest.h>

namespace Vostra::LibOrvidQt::Data {
namespace {

using TestSupport::ChamberBuilder;

TEST(ChamberValuesByFullId, TablePositionsByFullIdLaterChamberWins)
{
    Experiment experiment = TestSupport::experimentWithChambers({0, 2}, 0);
    const ChamberBuilder chamber({0, 2});
    // Each chamber starts from a copy of the same builder, so a context or sample set for one does
    // not carry over to the next.
    experiment.addChamber(ChamberBuilder(chamber).ids(L"C1", L"A1").position(3, 1).build());
    experiment.addChamber(ChamberBuilder(chamber).ids(L"C1", L"A2").context(L"ctrl").position(0, 0).build());
    experiment.addChamber(ChamberBuilder(chamber).ids(L"C2", L"A1").position(7, 2).build());
    // Same full id as the first chamber, another sample: its position replaces the first's.
    experiment.addChamber(ChamberBuilder(chamber).ids(L"C1", L"A1").sample(L"S9").position(5, 4).build());

    const auto values = chamberValuesByFullId(experiment);
    // Four chambers give three entries. A context becomes part of the key, as in "C1-A2_ctrl", but
    // the sample does not, which is why the last chamber shares the key "C1-A1".
    const std::map<std::wstring, std::pair<std::uint64_t, std::uint64_t>> expected{
        {L"C1-A1", {5, 4}}, {L"C1-A2_ctrl", {0, 0}}, {L"C2-A1", {7, 2}}};
    EXPECT_EQ(values, expected);
}

TEST(ChamberValuesByFullId, EmptyExperimentGivesNoEntry)
{
    EXPECT_TRUE(chamberValuesByFullId(TestSupport::experimentWithChambers({0}, 0)).empty());
}

} // namespace
} // namespace Vostra::LibOrvidQt::Data
