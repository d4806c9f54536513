// Steps 5 and 6 on a chamber of 20000 droplets in two channels.

#include "benchsupport/PeakMemory.h"

#include "liborvid/analysis/steps/PositiveDropletClassification.h"
#include "liborvid/analysis/steps/Statistics.h"

#include <opencv2/core.hpp>

#include <sstream>

using namespace Vostra::LibOrvid::Analysis;

namespace {

// Builds a repeatable chamber with positives and negatives in both channels. Of 20000 droplets,
// every 20th (1000) lies near 9000 in channel 0 and every 7th (2858) near 12000 in channel 1.
// Multiples of 140 are high in both, so all four combinations occur.
DropletContainer_t chamber(std::size_t count)
{
    // The fixed seed gives every run the same droplets, which keeps timings comparable.
    cv::RNG rng(11);
    DropletContainer_t droplets;
    droplets.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Vostra::LibImageProcessing::Feature feature;
        feature.box.width = 18.0 + rng.gaussian(0.5);
        feature.box.length = feature.box.width + 0.5;
        const double level0 = (i % 20 == 0 ? 9000.0 : 1500.0) + rng.gaussian(200.0);
        const double level1 = (i % 7 == 0 ? 12000.0 : 2000.0) + rng.gaussian(300.0);
        // The class map starts empty; classifyAndCount fills it from the classification's result.
        droplets.emplace_back(std::move(feature), i % 50 == 0 ? 2 : 1,
                              std::map<std::size_t, double>{{0, level0}, {1, level1}},
                              std::map<std::size_t, Vostra::LibOrvid::Class>{});
    }
    return droplets;
}

void classifyAndCount(benchmark::State& state)
{
    DropletContainer_t droplets = chamber(20000);
    Config config;
    // Removes whatever channels a default Config has, so that exactly the two channels the
    // droplets carry remain.
    config.channels.clear();
    config.channels.emplace(0, ChannelConfig("FAM"));
    config.channels.emplace(1, ChannelConfig("HEX"));
    for (auto _ : state) {
        // A fresh log for each round keeps its text from growing over the run.
        std::wostringstream log;
        QualityCriteria criteria;
        Steps::PositiveDropletClassification classification(log, criteria);
        const auto classes = classification.run(droplets, config);
        for (std::size_t i = 0; i < droplets.size(); ++i) {
            // Results are matched to droplets by position, and they must be stored before the
            // statistics read the same droplets.
            droplets[i].classes = classes[i];
        }
        Steps::Statistics statistics(log, criteria);
        for (const auto& entry : config.channels) {
            benchmark::DoNotOptimize(statistics.run(droplets, entry.first, config));
        }
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(classifyAndCount)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
