// The warning of a chamber without a valid droplet names the key that rejected the most.

#include "liborvid/analysis/steps/dropletidentification/RejectingBound.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Vostra::LibOrvid::Analysis;
using namespace Vostra::LibOrvid::Analysis::Steps;

namespace {

// Only the status is set, as it is what the warning goes by here; the order is kept because it
// decides ties.
DropletContainer_t withStatuses(const std::vector<DropletStatus>& statuses)
{
    DropletContainer_t droplets;
    for (const auto status : statuses) {
        Droplet droplet;
        droplet.status = statusCode(status);
        droplets.push_back(std::move(droplet));
    }
    return droplets;
}

// The callback stands in for the caller, which alone can tell the bounds behind a shared status
// apart. Here Excluded counts for the chamber mask and anything else it is asked about for
// m_drop_size_max.
std::optional<std::wstring> warningOf(const std::vector<DropletStatus>& statuses)
{
    return noValidDropletWarning(withStatuses(statuses), [](const Droplet& droplet) {
        return droplet.status == statusCode(DropletStatus::Excluded) ? "the chamber mask" : "m_drop_size_max";
    });
}

} // namespace

TEST(RejectingBound, TheWarningNamesTheKeyThatRejectedTheMostDroplets)
{
    using S = DropletStatus;
    struct Case {
        std::vector<DropletStatus> statuses;
        std::optional<std::wstring> warning;
    };
    const std::wstring prefix = L"No valid droplet in the chamber: ";
    // An empty chamber and one with a single valid droplet give no warning. Otherwise the number
    // of rejections is set against all the droplets found: one Oil and two DensityTooHigh give 2
    // of 3.
    const Case cases[] = {
        {{}, std::nullopt},
        {{S::DensityTooHigh, S::Valid, S::DensityTooHigh}, std::nullopt},
        {{S::Oil, S::DensityTooHigh, S::DensityTooHigh},
         prefix + L"m_max_drop_density rejected 2 of the 3 droplets found"},
        // The statuses the shape bounds share with the chamber mask are told apart by the caller.
        {{S::Excluded, S::Undetermined, S::Undetermined, S::FluorescenceOutOfRange},
         prefix + L"m_drop_size_max rejected 2 of the 4 droplets found"},
        {{S::Excluded, S::Excluded, S::OnBoundary}, prefix + L"the chamber mask rejected 2 of the 3 droplets found"},
        // A tie goes to the key met first.
        {{S::InternalIrregularity, S::ExternalIrregularity, S::ExternalIrregularity, S::InternalIrregularity},
         prefix + L"m_internal_regularity_threshold rejected 2 of the 4 droplets found"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(warningOf(testCase.statuses), testCase.warning);
    }
}

TEST(RejectingBound, EveryRejectingStatusButTheSharedOnesHasItsKey)
{
    // Walks through the numeric codes, so a status added between these two fails the test until it
    // has a key.
    for (std::int32_t code = statusCode(DropletStatus::Excluded) + 1;
         code <= statusCode(DropletStatus::PostAnalysisDensityTooLow); ++code) {
        const auto bound = boundOfStatus(static_cast<DropletStatus>(code));
        ASSERT_TRUE(bound) << code;
        // rfind with position 0 looks only at the start, so the key must begin with m_.
        EXPECT_EQ(bound->rfind("m_", 0), 0u) << code;
    }
    // The first two are shared by several bounds and left to the caller, and Valid rejects
    // nothing.
    EXPECT_FALSE(boundOfStatus(DropletStatus::Excluded));
    EXPECT_FALSE(boundOfStatus(DropletStatus::Undetermined));
    EXPECT_FALSE(boundOfStatus(DropletStatus::Valid));
}
