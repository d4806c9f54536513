#include "FailureText.h"
#include "PreparedChamber.h"

#include "dropletmodel/DropletModel.h"
#include "liborvid/analysis/DropletStatus.h"
#include "liborvid/analysis/steps/dropletidentification/NetworkDropletIdentification.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Vostra::LibOrvid::Analysis;
using Steps::DropletIdentificationWithCNN;
using Vostra::DropletModel::ModelOptions;

namespace {

constexpr std::int32_t valid = 1;
// This is also the status expected for a valid droplet that the network rejects.
constexpr std::int32_t coalescence = 11;

// A network that records what it is given and answers the same two scores for every patch.
class RecordingNetwork : public Cnn::Network {
public:
    RecordingNetwork(std::vector<std::int64_t> shape, float score0, float score1)
        : m_shape(std::move(shape)), m_score0(score0), m_score1(score1)
    {
    }

    // Derives the number of patches from the length of the flat input, so a call with 640 values
    // and shape [8, 8, 1] is recorded as a batch of 10 and answered with 20 scores.
    std::vector<float> forward(std::vector<float> input) override
    {
        const auto patch = static_cast<std::size_t>(m_shape[0] * m_shape[1] * m_shape[2]);
        batches.push_back(input.size() / patch);
        inputs.push_back(input);
        // The scores are interleaved per patch: score0 and score1 of patch 0, then those of patch
        // 1.
        std::vector<float> scores;
        for (std::size_t i = 0; i < batches.back(); ++i) {
            scores.push_back(m_score0);
            scores.push_back(m_score1);
        }
        return scores;
    }
    std::vector<std::int64_t> inputShape() override { return m_shape; }

    // One entry per call of forward, giving the number of patches in that call.
    std::vector<std::size_t> batches;
    std::vector<std::vector<float>> inputs;

private:
    std::vector<std::int64_t> m_shape;
    float m_score0;
    float m_score1;
};

class NetworkIdentification : public ::testing::Test {
protected:
    // Runs the step with a recording network of the given shape [W, H, C] and scores.
    DropletContainer_t identify(std::vector<std::int64_t> shape, float score0, float score1,
                                RecordingNetwork** recorder = nullptr)
    {
        // The step takes ownership of the network, so the plain pointer is taken before the move.
        // It stays valid as long as m_step holds the step, which is why the step is a member and
        // not a local: tests read the recorded batches after this method has returned.
        auto network = std::make_unique<RecordingNetwork>(std::move(shape), score0, score1);
        RecordingNetwork* kept = network.get();
        // The features are moved out of m_chamber, so a second call in the same test would need
        // the chamber prepared again.
        m_step = std::make_unique<DropletIdentificationWithCNN>(std::move(network), m_chamber.log, m_chamber.config,
                                                                m_chamber.quality, std::move(m_chamber.features));
        if (recorder) {
            *recorder = kept;
        }
        return m_step->run(m_chamber.position, m_chamber.chip, m_chamber.cropOrigin);
    }

    // The statuses the shared checks give: the same model run with a network that keeps all.
    std::vector<std::int32_t> statusesWithoutNetwork(std::size_t channels, std::size_t reference = 0)
    {
        // A separate chamber leaves the features of m_chamber in place for the run under test. The
        // comparison by index relies on equal arguments giving the same chamber and the same
        // droplet order.
        PreparedChamber plain;
        prepareChamber(plain, channels, reference);
        // Scores of 0 and 50 give p = 1 / (1 + e^-50), which is practically 1, so the network
        // rejects nothing.
        auto network = std::make_unique<RecordingNetwork>(std::vector<std::int64_t>{8, 8, 1}, 0.0f, 50.0f);
        DropletIdentificationWithCNN step(std::move(network), plain.log, plain.config, plain.quality,
                                          std::move(plain.features));
        std::vector<std::int32_t> statuses;
        for (const auto& droplet : step.run(plain.position, plain.chip, plain.cropOrigin)) {
            statuses.push_back(droplet.status);
        }
        return statuses;
    }

    // Declared before m_step and therefore destroyed after it, because the step works with the log
    // stream held in here.
    PreparedChamber m_chamber;
    std::unique_ptr<DropletIdentificationWithCNN> m_step;
};

} // namespace

TEST_F(NetworkIdentification, everyValidDropletGoesToTheNetworkInBatchesOfTen)
{
    prepareChamber(m_chamber, 1);
    const std::vector<std::int32_t> before = statusesWithoutNetwork(1);
    RecordingNetwork* network = nullptr;
    const DropletContainer_t droplets = identify({8, 8, 1}, 0.0f, 0.0f, &network); // p = 0.5 keeps
    const auto eligible = static_cast<std::size_t>(std::count(before.begin(), before.end(), valid));
    // More than 20 valid droplets means at least three batches, so full batches as well as the
    // final one are covered.
    ASSERT_GT(eligible, 20u);

    std::size_t sent = 0;
    for (std::size_t i = 0; i < network->batches.size(); ++i) {
        sent += network->batches[i];
        // The last batch holds the remainder, counted from 1 to 10. With 23 droplets it is 22 % 10
        // + 1 = 3, and with 30 it is 29 % 10 + 1 = 10, where a plain 30 % 10 would give 0.
        EXPECT_EQ(network->batches[i], i + 1 < network->batches.size() ? 10u : (eligible - 1) % 10 + 1);
    }
    EXPECT_EQ(sent, eligible);
    // This is the division by ten rounded up: 23 droplets give 32 / 10 = 3 batches and 30 give 39
    // / 10 = 3.
    EXPECT_EQ(network->batches.size(), (eligible + 9) / 10);
    // An assertion that stops the test, since the loop below uses the same index for both lists.
    ASSERT_EQ(droplets.size(), before.size());
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        EXPECT_EQ(droplets[i].status, before[i]);
    }
}

TEST_F(NetworkIdentification, aRejectedDropletGetsStatusElevenUnlessItsPatchPassesTheEdge)
{
    prepareChamber(m_chamber, 1);
    const std::vector<std::int32_t> before = statusesWithoutNetwork(1);
    // Scores (1, 0): p = 0.27 < 0.5 for every patch. Patches of 161 x 121 pixels do not fit
    // around droplets within 80 columns or 60 rows of the image edge.
    const DropletContainer_t droplets = identify({161, 121, 1}, 1.0f, 0.0f);
    const auto size = m_chamber.chip.rawImage(0).size();
    std::size_t nearEdge = 0;
    std::size_t rejected = 0;
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        const auto c = droplets[i].center();
        // A patch of 161 x 121 reaches 80 columns and 60 rows to either side of its centre. In an
        // image 200 columns wide, centres from column 80 to 119 fit: 119 + 80 = 199 is the last
        // column.
        const bool fits = c.x() >= 80 && c.y() >= 60 && c.x() + 80 < size.x() && c.y() + 60 < size.y();
        // A valid droplet whose patch does not fit stays valid, and a droplet that already failed
        // an earlier check keeps the status it had.
        const std::int32_t expected = before[i] == valid && fits ? coalescence : before[i];
        EXPECT_EQ(droplets[i].status, expected) << "droplet " << i;
        nearEdge += before[i] == valid && !fits;
        rejected += expected == coalescence;
    }
    // Without a valid droplet close to the edge, the loop would pass without having tested the
    // exception for patches that do not fit.
    EXPECT_GT(nearEdge, 0u);
    EXPECT_GT(rejected, 0u);
}

TEST_F(NetworkIdentification, patchesComeFromTheReferenceChannelOrFromChannelsZeroUp)
{
    for (const std::int64_t channels : {1, 3}) {
        // Prepared anew for both shapes, because the step below takes the features. Channel 1 is
        // the reference, so a one-channel network that read channel 0 by mistake would be noticed.
        PreparedChamber chamber;
        prepareChamber(chamber, 3, 1);
        auto network = std::make_unique<RecordingNetwork>(std::vector<std::int64_t>{5, 3, channels}, 0.0f, 0.0f);
        DropletIdentificationWithCNN step(std::move(network), chamber.log, chamber.config, chamber.quality,
                                          std::move(chamber.features));
        const std::vector<std::size_t> expectedChannels =
            channels == 1 ? std::vector<std::size_t>{1} : std::vector<std::size_t>{0, 1, 2};
        EXPECT_EQ(step.patchChannels(), expectedChannels);

        Droplet droplet;
        droplet.pixels = {{40, 30}};
        droplet.box.center = {40, 30};
        std::vector<float> expected;
        // The expected order is channel by channel, then row by row, with the column running
        // fastest. A 5 x 3 patch around (40, 30) covers columns 38 to 42 and rows 29 to 31, which
        // makes 15 values per channel.
        for (const std::size_t channel : step.patchChannels()) {
            for (std::size_t y = 29; y <= 31; ++y) {
                for (std::size_t x = 38; x <= 42; ++x) {
                    // The vectors are compared exactly, so the pixel is converted to single
                    // precision before it is scaled to grey levels.
                    expected.push_back(65535.0f * static_cast<float>(chamber.chip.rawImage(channel).at({x, y})));
                }
            }
        }
        EXPECT_EQ(step.dropletPatch(chamber.chip, droplet), expected) << channels << " channels";
        // A patch of width 5 fits around columns 2 to X - 3 only.
        const std::size_t width = chamber.chip.rawImage(1).width();
        // An empty patch is the sign that it does not fit. With a width of 100, centre 97 covers
        // columns 95 to 99 and fits, while centre 98 would need column 100. Row 30 leaves room
        // above and below, so the column alone decides.
        for (const auto& [x, fits] : {std::pair{std::size_t{2}, true}, std::pair{std::size_t{1}, false},
                                      std::pair{width - 3, true}, std::pair{width - 2, false}}) {
            droplet.box.center = {x, 30};
            EXPECT_EQ(step.dropletPatch(chamber.chip, droplet).empty(), !fits) << "column " << x;
        }
    }
}

TEST_F(NetworkIdentification, aScoreThatIsNotFiniteRejectsTheDroplet)
{
    prepareChamber(m_chamber, 1);
    const std::vector<std::int32_t> before = statusesWithoutNetwork(1);
    // An infinite score1 speaks for keeping the droplet if taken at face value; the test requires
    // a rejection nevertheless.
    const DropletContainer_t droplets = identify({8, 8, 1}, 0.0f, std::numeric_limits<float>::infinity());
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        EXPECT_EQ(droplets[i].status, before[i] == valid ? coalescence : before[i]);
    }
}

TEST_F(NetworkIdentification, aGeneratedModelKeepsTheBrightDroplets)
{
    prepareChamber(m_chamber, 2);
    const std::vector<std::int32_t> before = statusesWithoutNetwork(2);
    // score1 - score0 = (centre grey level of channel 0 - 20000) / 1000: a droplet is kept when
    // its centre in the raw reference image is at least 20000 grey levels.
    QTemporaryDir folder;
    const std::string model = QDir(folder.path()).filePath(QStringLiteral("bright.onnx")).toStdString();
    // score0 is the constant 20 and score1 is 0.001 times the centre of channel 0. A centre of
    // 25000 gives 25 against 20 and is kept, while 15000 gives 15 against 20 and is rejected. The
    // weight of 0 makes channel 1 irrelevant.
    Vostra::DropletModel::writeDropletModel(model, ModelOptions::linear(2, 9, 9, 20.0, 0.0, {0.001, 0.0}));
    // Set before the step is built, since the constructor looks up the model by this name in the
    // given folder.
    m_chamber.config.m_identification_neural_network = "bright.onnx";
    DropletIdentificationWithCNN step(folder.path().toStdWString(), m_chamber.log, m_chamber.config, m_chamber.quality,
                                      std::move(m_chamber.features), std::nullopt);
    const DropletContainer_t droplets = step.run(m_chamber.position, m_chamber.chip, m_chamber.cropOrigin);
    std::size_t kept = 0;
    std::size_t rejected = 0;
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        // Droplets that failed an earlier check are not judged by the network, so their brightness
        // says nothing about the expected status and they stay out of both counts.
        if (before[i] != valid) {
            EXPECT_EQ(droplets[i].status, before[i]);
            continue;
        }
        const double centre = 65535.0f * static_cast<float>(m_chamber.chip.rawImage(0).at(droplets[i].center()));
        if (std::abs(centre - 20000.0) < 1.0) {
            continue; // too close to the threshold for single-precision scores
        }
        EXPECT_EQ(droplets[i].status, centre >= 20000.0 ? valid : coalescence) << "centre " << centre;
        (centre >= 20000.0 ? kept : rejected) += 1;
    }
    // Both counts must be positive, or the threshold would have been tested from one side only.
    EXPECT_GT(kept, 0u);
    EXPECT_GT(rejected, 0u);
}

TEST_F(NetworkIdentification, modelsThatCannotServeAreRefusedWithTheirMessages)
{
    prepareChamber(m_chamber, 1);
    QTemporaryDir folder;
    const std::wstring path = folder.path().toStdWString();
    auto construct = [&](const std::string& name) {
        m_chamber.config.m_identification_neural_network = name;
        // A copy is handed over so that m_chamber.features survives for the next construction.
        std::vector<Vostra::LibImageProcessing::Feature> features = m_chamber.features;
        DropletIdentificationWithCNN(path, m_chamber.log, m_chamber.config, m_chamber.quality, std::move(features),
                                     std::nullopt);
    };
    EXPECT_EQ(failureOf([&] { construct("missing.onnx"); }),
              Vostra::LibUtils::wideToUtf8(path) + "/missing.onnx does not exist");
    // failureOf reduces an exception to its text, so the type needs a check of its own.
    EXPECT_THROW(construct("missing.onnx"), Vostra::LibUtils::RuntimeError);

    // The file exists and holds a generated model, which leaves its extension as the reason for
    // the refusal.
    Vostra::DropletModel::writeDropletModel(folder.filePath(QStringLiteral("model.bin")).toStdString());
    EXPECT_EQ(failureOf([&] { construct("model.bin"); }), "unable to create network : not an .onnx file");

    // The model wants three channels, but the chamber was prepared with one.
    Vostra::DropletModel::writeDropletModel(folder.filePath(QStringLiteral("three.onnx")).toStdString(),
                                            ModelOptions::linear(3, 8, 8));
    EXPECT_EQ(failureOf([&] { construct("three.onnx"); }),
              "unable to create network : not enough channels for the selected network");

    EXPECT_THROW(construct("../three.onnx"), Vostra::LibUtils::RuntimeError);
}

TEST_F(NetworkIdentification, aFailingNetworkFailsTheRun)
{
    prepareChamber(m_chamber, 1);
    // Its shape suits the one-channel chamber, so the step can be built and the failure comes from
    // forward during the run. The caller sees the step's own message, not the text "broken".
    class BrokenNetwork : public Cnn::Network {
    public:
        std::vector<float> forward(std::vector<float>) override { throw std::logic_error("broken"); }
        std::vector<std::int64_t> inputShape() override { return {8, 8, 1}; }
    };
    DropletIdentificationWithCNN step(std::make_unique<BrokenNetwork>(), m_chamber.log, m_chamber.config,
                                      m_chamber.quality, std::move(m_chamber.features));
    EXPECT_EQ(failureOf([&] { step.run(m_chamber.position, m_chamber.chip, m_chamber.cropOrigin); }),
              "unable to run CNN");
}
