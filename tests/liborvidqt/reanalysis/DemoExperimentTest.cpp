// The demonstration experiment over small chambers, as its file holds it: the droplets the
// analysis finds, classified by the zoning the application opens it with.

#include "ReAnalysisFixture.h"

#include "datamodelsupport/ServiceSession.h"
#include "demoexperiment/DemoExperiment.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "liborvidqt/zoning/PosNegThreshold.h"

#include <algorithm>
#include <cmath>

using namespace Vostra;
using LibOrvidQt::Zoning::PosNegThreshold;

namespace {

class DemoExperimentTest : public ReAnalysisTests::ReAnalysisTest {};

// The generated droplet whose centre is nearest to the found one.
const ChamberGen::TruthDroplet& generatedDroplet(const ChamberGen::ChamberTruth& truth, const LibOrvid::Droplet& found)
{
    const auto distance = [&found](const ChamberGen::TruthDroplet& droplet) {
        return std::hypot(droplet.x - found.position.x(), droplet.y - found.position.y());
    };
    return *std::min_element(truth.droplets.begin(), truth.droplets.end(),
                             [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
}

struct PositiveShares {
    double zoning = 0.0;    // found droplets at or above the zoning's threshold
    double generated = 0.0; // found droplets generated positive
};

PositiveShares positiveShares(const std::vector<LibOrvid::Droplet>& droplets, std::size_t threshold,
                              const ChamberGen::ChamberTruth& truth, std::size_t channel)
{
    PositiveShares shares;
    for (const auto& droplet : droplets) {
        shares.zoning += droplet.fluorescence.at(channel) >= threshold ? 1.0 : 0.0;
        shares.generated += generatedDroplet(truth, droplet).positive.at(channel) ? 1.0 : 0.0;
    }
    shares.zoning /= static_cast<double>(droplets.size());
    shares.generated /= static_cast<double>(droplets.size());
    return shares;
}

} // namespace

// The archive the demonstration is analysed from holds made-up droplets of its own; the
// zoning must come from the droplets found in the generated images.
TEST_F(DemoExperimentTest, everyChamberShowsTheGeneratedPositiveShareOfEachChannel)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto spec = DemoExperiment::withDemoChannels(ChamberGen::smallChamber(3));
    auto content = DemoExperiment::demoExperiment(spec, 2);
    const QString path = m_dir.filePath(QStringLiteral("demo.zvr"));
    LibOrvidQt::IO::ZvrFileReadWrite::write(content.experiment, content.compensation, content.exclusionPolygons, path);

    const auto stored = LibOrvidQt::IO::ZvrFileReadWrite::read(path).experiment;
    ASSERT_EQ(stored.chamberCount(), 2u);
    ASSERT_EQ(stored.channelIds(), (std::vector<std::size_t>{0, 1, 2}));
    const auto* zoning = boost::get<PosNegThreshold>(&stored.zoning());
    ASSERT_NE(zoning, nullptr);
    EXPECT_EQ(*zoning, stored.thresholds());
    for (std::size_t chamber = 0; chamber < stored.chamberCount(); ++chamber) {
        ChamberGen::ChamberSpec chamberSpec = spec;
        chamberSpec.seed = spec.seed + chamber;
        const auto truth = ChamberGen::generateChamber(chamberSpec).truth;
        const auto& droplets = stored.chambers()[chamber]->droplets();
        ASSERT_GT(droplets.size(), truth.droplets.size() / 2);
        for (const std::size_t channel : stored.channelIds()) {
            SCOPED_TRACE("chamber " + std::to_string(chamber) + ", channel " + std::to_string(channel));
            const auto shares = positiveShares(droplets, zoning->thresholdsOfChamber(chamber).at(channel), truth, channel);
            EXPECT_NEAR(shares.generated, spec.channels[channel].positiveFraction, 0.05);
            EXPECT_NEAR(shares.zoning, shares.generated, 0.01);
        }
    }
}
