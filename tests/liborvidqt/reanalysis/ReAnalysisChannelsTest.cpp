// Re-analyses that find their chamber and channels as the import and the analysis tool do: a
// chamber folder without a sample part, and a reference channel outside the channel table.

#include "ReAnalysisFixture.h"

#include "liborvid/analysis/ConfigWriter.h"
#include "liborvidqt/analysis/FullReAnalyzer.h"
#include "liborvidqt/analysis/ReAnalyzer.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"
#include "testsupport/TestProgramPaths.h"

#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Vostra;
using namespace Vostra::ReAnalysisTests;
using LibOrvidQt::FullReAnalyzer;
using LibOrvidQt::ReAnalyzer;

namespace {

// Runs the re-analysis of one chamber or of the whole experiment, and the separate analysis tool
// on the same images, so that their results can be compared.
class ReAnalysisChannels : public ReAnalysisTest {
protected:
    // Runs one chamber's analysis to its end; true when it is done.
    bool run(ReAnalyzer& analyzer)
    {
        QSignalSpy done(&analyzer, &ReAnalyzer::done);
        QSignalSpy error(&analyzer, &ReAnalyzer::error);
        // When start() returns false there is nothing to wait for, and the && skips the wait.
        const bool started = analyzer.start() && waitForEither(done, error);
        settle();
        // The message is read only when an error was caught, because front() must not be called on
        // an empty spy.
        EXPECT_TRUE(error.isEmpty()) << (error.isEmpty() ? "" : error.front().front().toString().toStdString());
        return started && !done.isEmpty();
    }

    // The same steps for the whole experiment, in sequential mode. Here start() gives no result to
    // test, so only the done signal tells success.
    bool run(FullReAnalyzer& analyzer)
    {
        QSignalSpy done(&analyzer, &FullReAnalyzer::done);
        QSignalSpy error(&analyzer, &FullReAnalyzer::error);
        analyzer.start(false);
        waitForEither(done, error);
        settle();
        EXPECT_TRUE(error.isEmpty()) << (error.isEmpty() ? "" : error.front().front().toString().toStdString());
        return !done.isEmpty();
    }

    // The analysis tool's JSON report on the archive's raw images of the folder, written
    // beside each other under their entry names, with the configuration.
    nlohmann::json toolReport(const QString& folder, const LibOrvid::Analysis::Config& config)
    {
        // Reads the archive that the experiment was opened from, so the tool and the analyzers
        // work on the same image bytes.
        LibOrvidQt::IO::ZvxArchive archive(m_archive);
        QString first;
        for (const auto& name : archive.entryNames()) {
            // The separator after the folder keeps a longer name out: CHIP\A1_S1 must not also
            // match CHIP\A1_S10.
            if (name.startsWith(folder + QLatin1Char('\\')) && name.endsWith(QStringLiteral(".tif"))) {
                const QString file = m_dir.filePath(name.section(QLatin1Char('\\'), -1));
                // The file is closed when out goes out of scope at the end of each pass, so its
                // bytes are written before the tool starts.
                QFile out(file);
                EXPECT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(archive.readBytes(name));
                // Only the first image is named on the command line. The others lie beside it in
                // the same directory.
                if (first.isEmpty()) {
                    first = file;
                }
            }
        }
        const QString configFile = m_dir.filePath(QStringLiteral("tool.yaml"));
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool reads it.
        std::ofstream(configFile.toStdString()) << LibOrvid::Analysis::configToYaml(config);
        QProcess tool;
        tool.start(Vostra::TestSupport::pathFromTestProgram(VEXOR_ANALYSE_TOOL),
                   {first, QStringLiteral("--config"), configFile, QStringLiteral("--json")});
        // Allows the tool two minutes.
        tool.waitForFinished(120000);
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // Only standard output is parsed, so messages on standard error cannot spoil the JSON.
        return nlohmann::json::parse(tool.readAllStandardOutput().toStdString());
    }
};

// Compares droplet by droplet at the same index, so the order must agree as well as the positions
// and fluorescence values.
void expectToolDroplets(const std::vector<LibOrvid::Droplet>& droplets, const nlohmann::json& report)
{
    const auto& expected = report.at("droplets");
    // Returns from this helper on a mismatch, which keeps the loop from reading past the end of
    // the shorter list. The calling test still goes on.
    ASSERT_EQ(droplets.size(), expected.size());
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        EXPECT_EQ(droplets[i].position.x(), expected[i].at("x").get<int>()) << i;
        EXPECT_EQ(droplets[i].position.y(), expected[i].at("y").get<int>()) << i;
        // JSON object keys are text, so channel 0 becomes "0" before the maps are compared.
        std::map<std::string, std::uint64_t> fluorescence;
        for (const auto& [channel, value] : droplets[i].fluorescence) {
            fluorescence[std::to_string(channel)] = value;
        }
        EXPECT_EQ(fluorescence, (expected[i].at("fluorescence").get<std::map<std::string, std::uint64_t>>())) << i;
    }
}

// Compares the overall flag and the named rows. Both sides are first turned into maps from name to
// flag and value, so the order of the rows in the report does not matter.
void expectToolQuality(const LibOrvid::Analysis::ChamberQuality& quality, const nlohmann::json& report)
{
    const auto& expected = report.at("quality");
    EXPECT_EQ(QString::fromStdWString(quality.generalFlag).toStdString(), expected.at("overall").get<std::string>());
    std::map<std::string, std::pair<std::string, std::string>> rows;
    for (const auto& [name, flag] : quality.flags) {
        rows[QString::fromStdWString(name).toStdString()] = {QString::fromStdWString(flag.first).toStdString(),
                                                            QString::fromStdWString(flag.second).toStdString()};
    }
    std::map<std::string, std::pair<std::string, std::string>> expectedRows;
    for (const auto& row : expected.at("rows")) {
        expectedRows[row.at("name")] = {row.at("flag"), row.at("value")};
    }
    EXPECT_EQ(rows, expectedRows);
}

} // namespace

TEST_F(ReAnalysisChannels, aReferenceChannelOutsideTheChannelTableIsAnalysedAsTheToolDoes)
{
    // Channel 1 holds the few positives that make a good reference image.
    std::swap(m_spec.channels[0], m_spec.channels[1]);
    // Opened after the swap, because the images are generated from the channels as m_spec holds
    // them at this point.
    openGenerated(1);
    // Channel 0 classified; channel 1 analysed as the reference only.
    auto config = ChamberGen::configFor(m_spec);
    // Channel 1 leaves the channel table but is still named as the reference, so its image is
    // needed although it gets no results of its own.
    config.channels.erase(1);
    config.m_reference_channel = 1;
    const auto report = toolReport(QStringLiteral("CHIP\\A1_S1"), config);
    ASSERT_EQ(report.at("channels").size(), 1u);
    // Makes sure that the comparisons below are not made on an empty or nearly empty list.
    ASSERT_GT(report.at("droplets").size(), 100u);

    ReAnalyzer analyzer(&m_data_set, 0, nullptr);
    analyzer.setConfig(config);
    ASSERT_TRUE(run(analyzer));
    const auto chamber = analyzer.buildChamber(L"", {}, analyzer.chamberQuality(), analyzer.experimentDetails());
    expectToolDroplets(chamber.droplets(), report);
    // Statistics exist for the classified channel 0 only, not for the reference.
    ASSERT_EQ(analyzer.statistics().size(), 1u);
    EXPECT_EQ(analyzer.statistics().at(0).positiveCount, report.at("channels")[0].at("positive").get<std::size_t>());
    expectToolQuality(analyzer.chamberQuality(), report);

    // The same configuration must give the tool's results through the full re-analysis too.
    FullReAnalyzer full(&m_data_set, nullptr);
    full.setConfig(config);
    ASSERT_TRUE(run(full));
    const auto rebuilt = full.buildExperiment();
    ASSERT_EQ(rebuilt.chamberCount(), 1u);
    expectToolDroplets(rebuilt.chambers()[0]->droplets(), report);
    expectToolQuality(rebuilt.chambers()[0]->quality(), report);
}

TEST_F(ReAnalysisChannels, aChamberFolderWithoutSamplePartIsFoundWithItsImages)
{
    // Starts with no generated chambers, so the one added below is the only chamber in the
    // archive.
    auto builder = TestSupport::Zvx::generatedChamberArchive(m_spec, 0);
    builder.addChip("chipA", 2);
    TestSupport::Zvx::ChamberEntries entries;
    entries.chip = "chipA";
    entries.label = "A1";
    // The folder is the bare label, where the generated chambers have a sample part as in A1_S1.
    // The sample id is still given separately.
    entries.folder = "A1";
    entries.sampleId = "S1";
    entries.channels = {0, 1};
    // Three made-up droplets are stored with the chamber. The count above 100 at the end can
    // therefore only come from analysing the images.
    entries.droplets.resize(3);
    for (auto& droplet : entries.droplets) {
        droplet.fluorescence = {{0, 10}, {1, 20}};
    }
    auto spec = m_spec;
    spec.chamberName = L"A1";
    TestSupport::Zvx::addGeneratedChamber(builder, entries, ChamberGen::generateChamber(spec));
    open(writeArchive(builder));
    ASSERT_EQ(m_data_set.chamberCount(), 1u);
    // The full id joins chip and label, without the sample.
    EXPECT_EQ(m_data_set.experiment().chambers()[0]->fullId(), L"chipA-A1");

    ReAnalyzer analyzer(&m_data_set, 0, nullptr);
    analyzer.setConfig(ChamberGen::configFor(m_spec));
    ASSERT_TRUE(run(analyzer));
    // Both channel images must be found in the folder.
    EXPECT_EQ(analyzer.images().size(), 2u);
    const auto chamber = analyzer.buildChamber(L"", {}, analyzer.chamberQuality(), analyzer.experimentDetails());
    EXPECT_GT(chamber.dropletCount(), 100u);
}
