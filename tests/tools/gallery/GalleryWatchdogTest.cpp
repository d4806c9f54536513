#include "gallery/GalleryWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Vostra::Tools {
namespace {

using namespace std::chrono_literals;

TEST(GalleryWatchdogDeathTest, ARunWithoutPicturesEndsNamingTheLastOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GalleryWatchdog watchdog(1s);
            watchdog.progressed(QStringLiteral("export_popup_success"));
            std::this_thread::sleep_for(10s);
        },
        "no picture for 1 s since export_popup_success");
}

TEST(GalleryWatchdog, EveryPictureStartsTheTimeLimitAgainAndTheEndStopsIt)
{
    const auto started = std::chrono::steady_clock::now();
    {
        GalleryWatchdog watchdog(1s);
        for (int picture = 0; picture < 6; ++picture) {
            std::this_thread::sleep_for(300ms);
            watchdog.progressed(QStringLiteral("picture"));
        }
    }
    // Past the limit in all, and the program is still here; the end did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

} // namespace
} // namespace Vostra::Tools
