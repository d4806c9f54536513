/*
 * Checks the way from a model file to the decision about a droplet: the rule for file names,
 * loading and refusing models, the order of input values and scores, and the probability computed
 * from two scores. The fixture writes small generated models to a temporary folder, and the tests
 * open them as networks. Loaded models are shared by path within the process, so tests that need
 * different models in one folder give them different names.
 */
#include "FailureText.h"
#include "testsupport/LogCapture.h"

#include "dropletmodel/DropletModel.h"
#include "liborvid/analysis/network/ModelFileName.h"
#include "liborvid/analysis/network/Onnx.h"
#include "liborvid/analysis/network/Scores.h"
#include "libutils/RuntimeError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

using namespace Vostra::LibOrvid::Analysis::Cnn;
using Vostra::DropletModel::ModelOptions;
using Vostra::DropletModel::writeDropletModel;

namespace {

class OnnxModel : public ::testing::Test {
protected:
    // A new file for every model: the sessions of a path live as long as the process.
    std::wstring model(const ModelOptions& options, const std::string& name = "model.onnx")
    {
        const std::string path = m_folder.filePath(QString::fromStdString(name)).toStdString();
        writeDropletModel(path, options);
        return std::wstring(path.begin(), path.end());
    }

    // The framework creates a new fixture object per test, so the default file name still leads to
    // a different path in another test. The folder is removed together with the fixture.
    QTemporaryDir m_folder;
};

} // namespace

TEST(NetworkScores, probabilityOfAGoodDroplet)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double s0, s1, threshold;
        bool kept;
    };
    // The probability is 1 / (1 + e^(s0 - s1)), and the threshold itself still keeps. Scores (0,
    // 1) give 0.7311, just above 0.73, and (-1000, 1000) reach exactly 1.0. A score that is NaN or
    // infinite rejects even at threshold 0.0, which a finite pair would pass.
    for (const Case& c : {Case{0, 0, 0.5, true}, Case{1, 0, 0.5, false}, Case{0, 1, 0.73, true},
                          Case{1000, -1000, 1e-300, false}, Case{-1000, 1000, 1.0, true}, Case{nan, 0, 0.0, false},
                          Case{0, inf, 0.5, false}, Case{-inf, 0, 0.5, false}, Case{inf, inf, 0.0, false}}) {
        const double p = goodDropletProbability(c.s0, c.s1);
        EXPECT_EQ(networkKeepsDroplet(p, c.threshold), c.kept) << c.s0 << " " << c.s1;
    }
    EXPECT_NEAR(goodDropletProbability(1, 0), 0.2689414, 1e-7);
    EXPECT_DOUBLE_EQ(goodDropletProbability(0, 0), 0.5);
    // e^800 is beyond the range of a double, so dividing one exponential by the sum of both would
    // give infinity over infinity. The result has to be a plain 0.
    EXPECT_EQ(goodDropletProbability(800, 0), 0.0); // no overflow to NaN
}

TEST(NetworkModelFileName, onlyBareNamesAreAccepted)
{
    // Two leading dots are fine when they are part of a longer name. "model" passes as well,
    // because this check does not look at the extension.
    for (const std::string name : {"model.onnx", "droplets v2.onnx", "..model.onnx", "model"}) {
        EXPECT_NO_THROW(requireBareModelFileName(name)) << name;
    }
    // Both kinds of slash and a drive prefix are refused, whatever the platform the test runs on.
    for (const std::string name :
         {"", ".", "..", "../model.onnx", "sub/model.onnx", "/tmp/model.onnx", "..\\model.onnx", "C:\\model.onnx"}) {
        EXPECT_THROW(requireBareModelFileName(name), Vostra::LibUtils::RuntimeError) << name;
    }
    EXPECT_EQ(failureOf([] { requireBareModelFileName("../x.onnx"); }),
              "The network model \"../x.onnx\" must be the bare name of a file in a NeuralNetworks folder");
}

TEST_F(OnnxModel, inputShapeIsWidthHeightChannels)
{
    // The generator takes channels, height and width, here 3, 4 and 6, and the network reports
    // them in reverse order.
    Onnx network(model(ModelOptions::linear(3, 4, 6)), std::nullopt);
    EXPECT_EQ(network.inputShape(), (std::vector<std::int64_t>{6, 4, 3}));
}

TEST_F(OnnxModel, scoresFollowTheWeightsForEveryBatchSize)
{
    // score0 = 2, score1 = -1 + 0.001 x the centre of channel 0 + 0.01 x the centre of channel 1.
    const auto options = ModelOptions::linear(2, 4, 6, 2.0, -1.0, {0.001, 0.01});
    Onnx network(model(options), std::nullopt);
    const std::size_t patch = 2 * 4 * 6;
    const std::size_t centre = 2 * 6 + 3; // row H / 2, column W / 2
    for (const std::size_t batch : {1u, 3u, 10u}) {
        // The fill value of 7 exposes a wrong offset: reading a neighbour instead of the centres
        // would give -1 + 0.007 + 0.07 instead of the expected score.
        std::vector<float> input(batch * patch, 7.0f);
        for (std::size_t i = 0; i < batch; ++i) {
            // One patch has 48 values, 24 per channel, and the centre is at 2 * 6 + 3 = 15. Item 2
            // has 2000 at index 2 * 48 + 15 = 111 and 300 at index 135, so its score1 is -1 + 2 +
            // 3 = 4.
            input[i * patch + centre] = 1000.0f * static_cast<float>(i);            // channel 0
            input[i * patch + 4 * 6 + centre] = 100.0f * static_cast<float>(i + 1); // channel 1
        }
        const std::vector<float> scores = network.forward(input);
        ASSERT_EQ(scores.size(), 2 * batch);
        for (std::size_t i = 0; i < batch; ++i) {
            EXPECT_FLOAT_EQ(scores[2 * i], 2.0f);
            EXPECT_NEAR(scores[2 * i + 1], -1.0 + static_cast<double>(i) + static_cast<double>(i + 1), 1e-4)
                << "batch " << batch << " item " << i;
        }
    }
}

TEST_F(OnnxModel, aModelFileIsLoadedOncePerPath)
{
    // Created before the first model is opened, so that the messages of that load are captured.
    LogCapture log;
    const std::wstring path = model(ModelOptions::linear(1, 8, 8, 0.0, 3.0));
    Onnx first(path, std::nullopt);
    // The second model of that path does not read the file again.
    writeDropletModel(std::string(path.begin(), path.end()), ModelOptions::linear(1, 8, 8, 5.0, 0.0));
    Onnx second(path, std::nullopt);
    // The scores are still those of the first file, 0 and 3, although the file now holds a model
    // that would answer 5 and 0.
    EXPECT_EQ(second.forward(std::vector<float>(64, 0.0f)), (std::vector<float>{0.0f, 3.0f}));
    EXPECT_EQ(log.count(L"Loading " + path), 1u);
    EXPECT_EQ(log.count(L"ONNX using CPU"), 1u);
}

TEST_F(OnnxModel, unsuitableModelsAreRefused)
{
    // The content is a generated model, so the misspelt extension is what gets it refused.
    const std::wstring notOnnx = model({}, "model.onx");
    EXPECT_EQ(failureOf([&] { Onnx(notOnnx, std::nullopt); }), "not an .onnx file");

    ModelOptions flat;
    flat.flatInput = true;
    const std::wstring flatModel = model(flat, "flat.onnx");
    EXPECT_EQ(failureOf([&] { Onnx(flatModel, std::nullopt); }),
              "the model input must have four dimensions [batch, channels, height, width]");

    // The batch size may vary, as the test with 1, 3 and 10 patches shows, but a model that leaves
    // another size open is refused on construction.
    ModelOptions dynamic;
    dynamic.dynamicAxes = "2";
    const std::wstring dynamicModel = model(dynamic, "dynamic.onnx");
    EXPECT_EQ(failureOf([&] { Onnx(dynamicModel, std::nullopt); }),
              "the model input must have fixed, positive channel, height and width sizes");

    const std::string garbage = m_folder.filePath(QStringLiteral("garbage.onnx")).toStdString();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the network opens the file.
    std::ofstream(garbage) << "not a model";
    EXPECT_THROW(Onnx(std::wstring(garbage.begin(), garbage.end()), std::nullopt), std::exception);
}

TEST_F(OnnxModel, outputsThatAreNotTwoScoresFailWhenRun)
{
    ModelOptions single;
    single.outputs = 1;
    // Construction succeeds here and for the renamed output below; the unsuitable output is
    // noticed when the model is run.
    Onnx oneScore(model(single, "single.onnx"), std::nullopt);
    EXPECT_EQ(failureOf([&] { oneScore.forward(std::vector<float>(64 * 3, 0.0f)); }),
              "the model gives fewer than two scores per patch");

    ModelOptions renamed;
    renamed.outputName = "scores";
    Onnx otherOutput(model(renamed, "renamed.onnx"), std::nullopt);
    EXPECT_THROW(otherOutput.forward(std::vector<float>(64, 0.0f)), std::exception);
}
