// Every chamber of an experiment analysed again: progress, order of the signals in both
// modes, the rebuilt experiment, failures, and the bound of parallel mode.

#include "ReAnalysisFixture.h"

#include "liborvidqt/analysis/ConcurrentAnalyses.h"
#include "liborvidqt/analysis/FullReAnalyzer.h"

#include <QThread>

#include <boost/optional/optional_io.hpp>

#include <opencv2/imgcodecs.hpp>

#include <gmock/gmock.h>

#include <algorithm>

using namespace Vostra;
using namespace Vostra::ReAnalysisTests;
using LibOrvidQt::FullReAnalyzer;

namespace {

// Records what an analyzer emits. Names holds the start, chamber, done and error signals in order
// of arrival, while progress values go to a list of their own, so they do not disturb checks on
// the order of names.
struct Events {
    // The lambdas capture this and the connections have no context object, so an Events must stay
    // at its address and must not be destroyed while the analyzer can still emit. The tests
    // declare it after the analyzer and use it only within the same scope.
    explicit Events(FullReAnalyzer& analyzer)
    {
        QObject::connect(&analyzer, &FullReAnalyzer::starting, [this] { names.push_back("starting"); });
        QObject::connect(&analyzer, &FullReAnalyzer::analyserStarting,
                         [this](const QString& chamber) { names.push_back("chamber " + chamber.toStdString()); });
        QObject::connect(&analyzer, &FullReAnalyzer::stepProgress,
                         [this](double progress) { progresses.push_back(progress); });
        QObject::connect(&analyzer, &FullReAnalyzer::done, [this] { names.push_back("done"); });
        QObject::connect(&analyzer, &FullReAnalyzer::error,
                         [this](const QString& message) { names.push_back("error " + message.toStdString()); });
    }
    // Matches the whole text including its prefix, as in "chamber CHIP-A1", so an error is found
    // only by its exact message.
    std::size_t count(const std::string& name) const
    {
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
    }
    std::vector<std::string> names;
    std::vector<double> progresses;
};

// Shared steps for running a full re-analysis and for preparing an experiment whose settings can
// be recognised in the rebuilt one.
class FullReAnalysis : public ReAnalysisTest {
protected:
    void run(FullReAnalyzer& analyzer, bool parallel)
    {
        // The spies exist before start(), so that a signal emitted during the call itself is
        // counted too.
        QSignalSpy done(&analyzer, &FullReAnalyzer::done);
        QSignalSpy error(&analyzer, &FullReAnalyzer::error);
        analyzer.start(parallel);
        // Returns on either outcome, since a failed run emits no done. Callers decide from their
        // Events which outcome they expected.
        waitForEither(done, error);
        settle();
    }

    // What the user set on the loaded experiment, which the rebuilt one keeps.
    void setUserChoices()
    {
        auto& loaded = m_data_set.experiment();
        // Chambers 0 and 2 get different validities, so a value that is lost or moved to another
        // chamber shows up in the comparison.
        loaded.chamber(LibOrvid::Index(0)).setValidity(1);
        loaded.chamber(LibOrvid::Index(2)).setValidity(2);
        loaded.createPooling({LibOrvid::Index(1), LibOrvid::Index(3)});
        loaded.assignPoolingPositions();
        loaded.setRecordUid(QStringLiteral("uid-17"));
        // Clears the flag after the edits above, so that a modified rebuilt experiment cannot have
        // taken the flag over from the loaded one.
        loaded.setModified(false);
    }

    // Differs from the configuration of the generated chambers by one percent in the drop
    // diameter. That is enough to tell whether the rebuilt experiment carries the new
    // configuration or the old one.
    LibOrvid::Analysis::Config newConfig() const
    {
        auto config = ChamberGen::configFor(m_spec);
        config.m_drop_diameter *= 1.01;
        return config;
    }

    // The full ids of the four generated chambers, in experiment order. The rebuilt chambers are
    // compared with them by index.
    const std::vector<std::string> chamberIds{"CHIP-A1", "CHIP-B1", "CHIP-C1", "CHIP-D1"};
};

} // namespace

TEST_F(FullReAnalysis, everyChamberIsAnalysedAndTheExperimentRebuiltInBothModes)
{
    openGenerated(4);
    setUserChoices();
    const auto& loaded = m_data_set.experiment();
    // Both modes run on the same loaded experiment, each with a new analyzer, and must give the
    // same result.
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        FullReAnalyzer analyzer(&m_data_set, nullptr);
        // The configuration is set before the run starts, as in every test here that runs this
        // analyzer.
        analyzer.setConfig(newConfig());
        Events events(analyzer);
        run(analyzer, parallel);

        // Asserted before names.back() is read, which needs a list that is not empty.
        ASSERT_EQ(events.count("done"), 1u);
        EXPECT_EQ(events.names.back(), "done");
        for (const auto& id : chamberIds) {
            EXPECT_EQ(events.count("chamber " + id), 1u) << id;
        }
        if (parallel) {
            // The chambers that start at once are announced once their images are read, after
            // `starting`.
            const std::size_t atOnce = std::min<std::size_t>(4, LibOrvidQt::machineConcurrentAnalysisBound());
            // For example, a machine bound of 2 lets two of the four chambers run at once, while a
            // bound of 8 is cut to the 4 chambers there are.
            EXPECT_EQ(analyzer.concurrentChambers(), atOnce);
            EXPECT_EQ(events.names.front(), "starting");
            EXPECT_EQ(events.count("starting"), 1u);
        } else {
            EXPECT_EQ(analyzer.concurrentChambers(), 1u);
            // Only the first three names are compared. The counts above already make sure that the
            // other two chambers are announced once each.
            EXPECT_THAT(std::vector<std::string>(events.names.begin(), events.names.begin() + 3),
                        ::testing::ElementsAre("starting", "chamber CHIP-A1", "chamber CHIP-B1"));
        }
        // 24 steps of 1/24 each.
        ASSERT_EQ(events.progresses.size(), 24u);
        // The values must rise evenly across the whole run, even when chambers overlap in parallel
        // mode. With 24 steps for four chambers, that is six per chamber on average. The tolerance
        // absorbs floating-point rounding.
        for (std::size_t i = 0; i < events.progresses.size(); ++i) {
            EXPECT_NEAR(events.progresses[i], static_cast<double>(i + 1) / 24.0, 1e-12) << i;
        }

        // Called only after done has been seen, when the results of all four chambers are in.
        const auto rebuilt = analyzer.buildExperiment();
        ASSERT_EQ(rebuilt.chamberCount(), 4u);
        EXPECT_TRUE(rebuilt.isModified());
        EXPECT_EQ(rebuilt.config().m_drop_diameter, newConfig().m_drop_diameter);
        EXPECT_EQ(rebuilt.recordUid(), "uid-17");
        // Poolings, thresholds and population count come from the loaded experiment, not from the
        // new analysis.
        EXPECT_EQ(rebuilt.poolings(), loaded.poolings());
        EXPECT_EQ(rebuilt.thresholds(), loaded.thresholds());
        EXPECT_EQ(rebuilt.populationCount(), loaded.populationCount());
        // Index n refers to the same chamber in both experiments, so the order must not depend on
        // which parallel analysis finishes first.
        for (std::size_t n = 0; n < 4; ++n) {
            const auto& chamber = *rebuilt.chambers()[n];
            const auto& before = *loaded.chambers()[n];
            EXPECT_EQ(QString::fromStdWString(chamber.fullId()).toStdString(), chamberIds[n]);
            EXPECT_EQ(chamber.source(), m_archive.toStdWString());
            EXPECT_EQ(chamber.validity(), before.validity());
            EXPECT_EQ(chamber.position(), before.position());
            EXPECT_EQ(chamber.subPosition(), before.subPosition());
            // The analysis's droplets, not the archive's dozen.
            EXPECT_GT(chamber.dropletCount(), 100u);
            // One image for each of the two channels.
            EXPECT_EQ(chamber.images().size(), 2u);
        }
    }
}

// Chamber C1's second channel image is smaller than its first: its analysis fails, in the
// middle of the run.
TEST_F(FullReAnalysis, aFailingChamberRelaysItsErrorAndTheRunNeverEnds)
{
    // Supplies chambers A1 and B1. C1 and D1 are added by hand below, so that the failing chamber
    // has good ones on both sides.
    auto builder = TestSupport::Zvx::generatedChamberArchive(m_spec, 2);
    auto mismatched = ChamberGen::generateChamber(m_spec);
    // The cropped matrix shares the pixels of the full image, and clone() gives it a buffer of its
    // own.
    mismatched.images[1] = mismatched.images[1](cv::Rect(0, 0, 100, 100)).clone();
    TestSupport::Zvx::ChamberEntries entries;
    entries.label = "C1";
    entries.sampleId = "S3";
    entries.channels = {0, 1};
    TestSupport::Zvx::addGeneratedChamber(builder, entries, mismatched);
    // The same entries object is used again for D1, so its channels carry over and only the label
    // and sample change.
    entries.label = "D1";
    entries.sampleId = "S4";
    TestSupport::Zvx::addGeneratedChamber(builder, entries, ChamberGen::generateChamber(m_spec));
    open(writeArchive(builder));
    // All four chambers must load, which shows that the bad image is noticed by the analysis and
    // not on opening.
    ASSERT_EQ(m_data_set.chamberCount(), 4u);

    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        FullReAnalyzer analyzer(&m_data_set, nullptr);
        analyzer.setConfig(newConfig());
        Events events(analyzer);
        run(analyzer, parallel);
        EXPECT_EQ(events.count("done"), 0u);
        // Exactly one error is expected, even in parallel mode where other chambers may be under
        // way.
        EXPECT_EQ(events.count("error Unable to perform analysis, try a new configuration file."), 1u);
        if (!parallel) {
            // No chamber after the failing one starts.
            EXPECT_EQ(events.count("chamber CHIP-D1"), 0u);
        }
    }
}

// A network model always runs one chamber at a time; the missing model fails that chamber.
TEST_F(FullReAnalysis, aNetworkModelForcesSequentialMode)
{
    openGenerated(2);
    FullReAnalyzer analyzer(&m_data_set, nullptr);
    auto config = newConfig();
    // No such file exists, so the first chamber fails and the test needs no real model.
    config.m_identification_neural_network = std::string("missing-model.onnx");
    analyzer.setConfig(config);
    Events events(analyzer);
    // Asks for parallel mode, which the model must override.
    run(analyzer, true);
    EXPECT_EQ(analyzer.concurrentChambers(), 1u);
    // Makes sure that the range of two names below lies within the list. The third name leaves
    // room for what follows the announcement of A1.
    ASSERT_GE(events.names.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(events.names.begin(), events.names.begin() + 2),
                ::testing::ElementsAre("starting", "chamber CHIP-A1"));
    EXPECT_EQ(events.count("chamber CHIP-B1"), 0u);
    EXPECT_EQ(events.count("done"), 0u);
}

// A chamber whose archive is gone fails when it is due to start: at once in parallel mode,
// after the chambers before it in sequential mode.
TEST_F(FullReAnalysis, aMissingArchiveIsAnErrorSignalInBothModes)
{
    openGenerated(2);
    // Points the chambers at a path where no archive was written, after the experiment was loaded
    // from the real one.
    m_data_set.replaceChamberSource(m_archive, m_dir.filePath("gone.zvx"));
    const std::string expected = "error Unable to find experiment form in " + m_dir.filePath("gone.zvx").toStdString();
    for (const bool parallel : {false, true}) {
        FullReAnalyzer analyzer(&m_data_set, nullptr);
        analyzer.setConfig(newConfig());
        Events events(analyzer);
        run(analyzer, parallel);
        EXPECT_EQ(events.count(expected), 1u) << parallel;
        EXPECT_EQ(events.count("done"), 0u) << parallel;
        EXPECT_EQ(events.count("chamber CHIP-B1"), 0u) << parallel;
    }
}

TEST_F(FullReAnalysis, aConfigurationTheAnalysisCannotUseIsOneErrorWithItsCause)
{
    openGenerated(2);
    auto config = newConfig();
    // A resolution of 0 is outside the allowed range, which starts above 0.
    config.m_resolution = 0.0;
    for (const bool parallel : {false, true}) {
        FullReAnalyzer analyzer(&m_data_set, nullptr);
        analyzer.setConfig(config);
        Events events(analyzer);
        run(analyzer, parallel);
        // The error must be the only event, so the configuration is rejected before starting or
        // any chamber is announced.
        EXPECT_THAT(events.names, ::testing::ElementsAre("error Invalid value of m_resolution: 0 (must be above 0)"))
            << parallel;
    }
}

TEST(ConcurrentAnalyses, theBoundIsTheSmallerOfCoresAndMemoryAndAtLeastOne)
{
    // In units of one chamber's analysis, whatever its measured figure.
    constexpr std::uint64_t one = LibOrvidQt::bytesPerChamberAnalysis;
    // An empty available value stands for an unknown amount of memory.
    struct Case {
        std::size_t cores;
        boost::optional<std::uint64_t> available;
        std::size_t bound;
    };
    // Memory for three and a half analyses rounds down to 3 even with 8 cores, and memory for 64
    // is cut to the 8 cores. Unknown memory leaves the cores to decide. Half an analysis or 0
    // cores would give 0, which is raised to 1 so that a run can still make progress.
    for (const auto& c : std::vector<Case>{{8, 3 * one + one / 2, 3},
                                           {8, 64 * one, 8},
                                           {8, boost::none, 8},
                                           {8, one / 2, 1},
                                           {0, 64 * one, 1},
                                           {6, 6 * one, 6}}) {
        EXPECT_EQ(LibOrvidQt::concurrentAnalysisBound(c.cores, c.available), c.bound) << c.cores;
    }
}

TEST(ConcurrentAnalyses, availableMemoryIsReadFromTheMeminfoText)
{
    const QByteArray meminfo("MemTotal:       24000000 kB\nMemFree:         1000000 kB\n"
                             "MemAvailable:    8388608 kB\nBuffers:          100 kB\n");
    // The figure is in units of 1024 bytes: 8388608 * 1024 is 8 * 2^30. MemTotal and MemFree are
    // present to show that the right line is picked.
    EXPECT_EQ(LibOrvidQt::memAvailableBytes(meminfo), boost::optional<std::uint64_t>(std::uint64_t{8} << 30));
    // A missing line, a value that is not a number and a unit other than kB each give none, not 0.
    EXPECT_EQ(LibOrvidQt::memAvailableBytes("MemTotal: 10 kB\n"), boost::none);
    EXPECT_EQ(LibOrvidQt::memAvailableBytes("MemAvailable: lots\n"), boost::none);
    EXPECT_EQ(LibOrvidQt::memAvailableBytes("MemAvailable: 100 MB\n"), boost::none);
}
