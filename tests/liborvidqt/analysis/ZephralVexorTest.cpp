#include "RunRecorder.h"
#include "SameDroplets.h"

#include "chambergen/ChamberGenerator.h"
#include "dropletmodel/DropletModel.h"
#include "imageprocessing/LargeImageAllocator.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "liborvid/analysis/Poisson.h"
#include "liborvidqt/analysis/ZephralVexor.h"
#include "libutils/TextConversion.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TemporaryHome.h"

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

using namespace Vostra;
using LibOrvid::Analysis::Config;
using LibOrvidQt::ZephralVexor;
using ::testing::ElementsAre;

namespace {

const std::string failure = "error Unable to perform analysis, try a new configuration file.";

std::string announcement(int number, const std::string& name)
{
    return "step " + std::to_string(number) + ".000 Step n\u00B0" + std::to_string(number) + " : " + name;
}

// A small generated chamber written as image files in a temporary folder.
class GeneratedChamber : public ::testing::Test {
protected:
    void generate(std::size_t channels)
    {
        ensureApplication();
        QCoreApplication::setApplicationName(QStringLiteral("Zephral Vexor"));
        const ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(channels);
        m_chamber = std::make_unique<ChamberGen::GeneratedChamber>(ChamberGen::generateChamber(spec));
        m_files = ChamberGen::writeChamber(*m_chamber, m_folder.path().toStdString());
        m_config = ChamberGen::configFor(spec);
    }

    QString firstImage() const { return QString::fromStdString(m_files.front().string()); }

    // Runs the chamber beside `image` with `config` and records the run.
    void analyse(RunRecorder& recorder, ZephralVexor& runner, const QString& image)
    {
        runner.run(image);
        recorder.waitForEnd();
    }

    TestSupport::TemporaryHome m_home;
    QTemporaryDir m_folder;
    std::unique_ptr<ChamberGen::GeneratedChamber> m_chamber;
    std::vector<std::filesystem::path> m_files;
    Config m_config;
};

} // namespace

// Each test runs in a process of its own: no runner exists yet in this one.
TEST(AnalysisRunnerProcess, matricesGetTheLargeImageAllocatorBeforeAnyRunnerExists)
{
    EXPECT_NE(dynamic_cast<LibImageProcessing::LargeImageAllocator*>(cv::Mat::getDefaultAllocator()), nullptr);
}

TEST_F(GeneratedChamber, aRunAnnouncesTheSixStepsAndEndsWithOneDone)
{
    generate(2);
    ZephralVexor runner(nullptr, m_config);
    RunRecorder recorder(runner);
    analyse(recorder, runner, firstImage());

    EXPECT_THAT(recorder.events,
                ElementsAre("starting", announcement(1, "Find chamber position"),
                            announcement(2, "Image pre-treatment"), announcement(3, "Maxima detection"),
                            announcement(4, "Droplet identification"),
                            announcement(5, "Positive droplet classification"), announcement(6, "Statistics"), "done"));
    ASSERT_EQ(recorder.statistics.size(), 2u);
    const std::size_t truthDroplets = m_chamber->truth.ordinaryDroplets();
    for (const auto& [channel, result] : recorder.statistics) {
        // Most droplets are analysed, and the truth's concentration lies in the interval.
        EXPECT_GT(result.dropletCount, 0.8 * truthDroplets) << "channel " << channel;
        EXPECT_LE(result.dropletCount, truthDroplets) << "channel " << channel;
        const double volume = LibOrvid::Analysis::dropletVolume(m_config.m_drop_diameter);
        const double truth = LibOrvid::Analysis::concentration(
            volume, static_cast<double>(m_chamber->truth.positives.at(channel)), static_cast<double>(truthDroplets));
        ASSERT_TRUE(result.configuredDiameterEstimate) << "channel " << channel;
        const auto& estimate = *result.configuredDiameterEstimate;
        EXPECT_LE(estimate.lowerBound, truth) << "channel " << channel;
        EXPECT_GE(estimate.upperBound, truth) << "channel " << channel;
    }
    // The state after the run: the droplets and the quality values of every step.
    EXPECT_EQ(recorder.droplets.size(), runner.droplets.size());
    EXPECT_EQ(runner.validDroplets().size(), recorder.statistics.begin()->second.dropletCount);
    for (const wchar_t* key : {L"qc_chamber_area_ratio", L"qc_total_drop_number", L"qc_focus"}) {
        EXPECT_EQ(recorder.quality.values().at(m_config.m_reference_channel).count(key), 1u);
    }
}

TEST_F(GeneratedChamber, directAndQueuedReceiversOfDoneEachGetAllTheDroplets)
{
    generate(2);
    using LibOrvid::Analysis::DropletContainer_t;
    ZephralVexor runner(nullptr, m_config);
    QObject receiver;
    DropletContainer_t direct;
    DropletContainer_t queued;
    std::size_t keptDuringDone = 0;
    // Direct receivers read the runner's own droplets while `done` is delivered.
    QObject::connect(
        &runner, &ZephralVexor::done, &receiver,
        [&](const LibOrvidQt::StatisticsByChannel&, const LibOrvid::Analysis::QualityCriteria&,
            DropletContainer_t droplets) {
            direct = std::move(droplets);
            keptDuringDone = runner.droplets.size();
        },
        Qt::DirectConnection);
    QObject::connect(
        &runner, &ZephralVexor::done, &receiver,
        [&](const LibOrvidQt::StatisticsByChannel&, const LibOrvid::Analysis::QualityCriteria&,
            const DropletContainer_t& droplets) { queued = droplets; },
        Qt::QueuedConnection);
    RunRecorder recorder(runner);
    analyse(recorder, runner, firstImage());

    ASSERT_EQ(recorder.count("done"), 1u);
    ASSERT_FALSE(runner.droplets.empty());
    EXPECT_EQ(keptDuringDone, runner.droplets.size());
    EXPECT_TRUE(sameDroplets(direct, runner.droplets));
    EXPECT_TRUE(sameDroplets(queued, runner.droplets));
    EXPECT_TRUE(sameDroplets(recorder.droplets, runner.droplets));
}

TEST_F(GeneratedChamber, aFileAddressKeepsTheRootOfThePath)
{
    generate(1);
    for (const auto& [prefix, succeeds] :
         {std::pair{QStringLiteral("file://"), true}, std::pair{QStringLiteral("FILE://"), false}}) {
        ZephralVexor runner(nullptr, m_config);
        RunRecorder recorder(runner);
        analyse(recorder, runner, prefix + firstImage());
        EXPECT_EQ(recorder.count("done"), succeeds ? 1u : 0u) << prefix.toStdString();
        EXPECT_EQ(recorder.count("error"), succeeds ? 0u : 1u) << prefix.toStdString();
    }
}

TEST_F(GeneratedChamber, channelsThatDifferFromTheImagesEndTheRunBeforeStepTwo)
{
    generate(3);
    Config config = m_config;
    config.resetChannels({0, 1});
    config.m_reference_channel = 1;
    ZephralVexor runner(nullptr, config);
    RunRecorder recorder(runner);
    analyse(recorder, runner, firstImage());
    EXPECT_THAT(recorder.events, ElementsAre("starting", announcement(1, "Find chamber position"), failure));
}

// The runner never reaches a step with a configuration the steps cannot work with: whoever
// handed it over, the run ends before step 1 and the log names the cause.
TEST_F(GeneratedChamber, aConfigurationTheStepsCannotWorkWithEndsTheRunBeforeStepOne)
{
    generate(2);
    Config config = m_config;
    config.m_chip_version = 9;
    ZephralVexor runner(nullptr, config);
    RunRecorder recorder(runner);
    LogCapture log;
    analyse(recorder, runner, firstImage());
    EXPECT_THAT(recorder.events, ElementsAre("starting", failure));
    EXPECT_EQ(log.count(L"Invalid value of m_chip_version: 9"), 1u) << Vostra::LibUtils::wideToUtf8(log.text());
}

TEST_F(GeneratedChamber, aReferenceChannelOutsideTheTableStillPassesTheChannelCheck)
{
    generate(2);
    Config config = m_config;
    config.resetChannels({0});
    config.m_reference_channel = 1;
    ZephralVexor runner(nullptr, config);
    RunRecorder recorder(runner);
    analyse(recorder, runner, firstImage());
    EXPECT_GE(recorder.count("step 2.000"), 1u);
}

TEST_F(GeneratedChamber, aMissingModelEndsTheRunWithOneError)
{
    generate(1);
    Config config = m_config;
    config.m_identification_neural_network = "missing.onnx";
    ZephralVexor runner(nullptr, config);
    RunRecorder recorder(runner);
    analyse(recorder, runner, firstImage());
    EXPECT_EQ(recorder.count("error"), 1u);
    EXPECT_EQ(recorder.count("done"), 0u);
    EXPECT_EQ(recorder.events.back(), failure);
    // The folders were made on the way.
    EXPECT_TRUE(QDir(QDir(m_home.path()).filePath(QStringLiteral("Vostra/NeuralNetworks"))).exists());
}

TEST_F(GeneratedChamber, theNetworkVariantTakesTheModelFromTheChosenFolder)
{
    generate(1);
    // A broken model in the shared folder and a good one in the chosen folder.
    const QString shared = QDir(m_home.path()).filePath(QStringLiteral("Vostra/NeuralNetworks"));
    QDir().mkpath(shared);
    std::ofstream((shared + QStringLiteral("/droplets.onnx")).toStdString()) << "broken";
    QTemporaryDir chosen;
    DropletModel::writeDropletModel((chosen.path() + QStringLiteral("/droplets.onnx")).toStdString(),
                                    DropletModel::ModelOptions::linear(1, 8, 8, 0.0, 1.0));
    Config config = m_config;
    config.m_identification_neural_network = "droplets.onnx";
    ZephralVexor runner(nullptr, config);
    runner.setNeuralNetworksFolder(chosen.path().toStdWString());
    RunRecorder recorder(runner);
    analyse(recorder, runner, firstImage());
    EXPECT_EQ(recorder.count(announcement(4, "Droplet identification With Neural Network")), 1u);
    EXPECT_EQ(recorder.count("done"), 1u);
    EXPECT_EQ(recorder.count("error"), 0u);
}

TEST_F(GeneratedChamber, aFileWithoutImagesBesideItIsAFailedRun)
{
    generate(1);
    ZephralVexor runner(nullptr, m_config);
    RunRecorder recorder(runner);
    analyse(recorder, runner, m_folder.filePath(QStringLiteral("nothing_here_1.tif")));
    EXPECT_THAT(recorder.events, ElementsAre("starting", failure));
}

TEST_F(GeneratedChamber, resetGivesTheDefaultsAndNoDroplets)
{
    generate(1);
    ZephralVexor runner(nullptr, m_config);
    RunRecorder recorder(runner);
    analyse(recorder, runner, firstImage());
    ASSERT_FALSE(runner.droplets.empty());
    runner.reset();
    EXPECT_EQ(runner.configuration(), Config());
    EXPECT_TRUE(runner.droplets.empty());

    const std::string file = m_folder.filePath(QStringLiteral("config.yaml")).toStdString();
    std::ofstream(file) << LibOrvid::Analysis::configToYaml(m_config);
    runner.reset(file);
    EXPECT_EQ(runner.configuration(), m_config);
    runner.reset(file + ".missing");
    EXPECT_EQ(runner.configuration(), Config());
}
