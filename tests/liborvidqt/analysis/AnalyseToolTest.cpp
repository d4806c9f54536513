/*
 * Runs the analysis tool as a separate process on generated chambers and judges it by its exit
 * code, standard output and standard error. Where a chamber is needed, a test writes its images
 * and a matching configuration into a temporary folder, then passes both paths to the tool. The
 * checks cover the JSON and text reports, a chamber without valid droplets, the libraries loaded
 * at run time and the failures. Exit code 0 means a finished analysis, 1 a failed one and 2 the
 * usage text or missing arguments.
 */
#include "chambergen/ChamberGenerator.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "testsupport/TemporaryHome.h"
#include "testsupport/TestProgramPaths.h"

#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

using namespace Vostra;

namespace {

// The two streams are kept apart because the report goes to standard output, where it must parse
// as JSON, while progress and error messages go to standard error.
struct ToolRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// `loaderTrace`: the dynamic loader lists on standard error every library it loads.
ToolRun analyse(const QStringList& arguments, bool loaderTrace = false)
{
    QProcess tool;
    if (loaderTrace) {
        // Starting from the system environment keeps the variables the tool inherits otherwise; a
        // fresh one would hold LD_DEBUG alone. The trace then shares standard error with the
        // tool's own messages.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
        tool.setProcessEnvironment(environment);
    }
    tool.start(Vostra::TestSupport::pathFromTestProgram(VEXOR_ANALYSE_TOOL), arguments);
    tool.waitForFinished(120000);
    return {tool.exitCode(), tool.readAllStandardOutput().toStdString(), tool.readAllStandardError().toStdString()};
}

} // namespace

TEST(AnalyseTool, printsTheResultsOfAChamberAsJson)
{
    TestSupport::TemporaryHome home;
    QTemporaryDir folder;
    const ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(2);
    const auto files = ChamberGen::writeChamber(ChamberGen::generateChamber(spec), folder.path().toStdString());
    const QString config = folder.filePath(QStringLiteral("config.yaml"));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(config.toStdString()) << LibOrvid::Analysis::configToYaml(ChamberGen::configFor(spec));

    // One image path is passed, yet the report is expected to cover both channels.
    const ToolRun run = analyse(
        {QString::fromStdString(files.back().string()), QStringLiteral("--config"), config, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The escape takes exactly four hex digits, so this reads as the degree sign followed by the
    // digit 6.
    EXPECT_NE(run.errors.find("Step n\u00B06 : Statistics"), std::string::npos) << run.errors;

    const auto report = nlohmann::json::parse(run.output);
    EXPECT_EQ(report.at("chamber"), "A1");
    ASSERT_EQ(report.at("channels").size(), 2u);
    const auto& droplets = report.at("droplets");
    for (const auto& channel : report.at("channels")) {
        EXPECT_EQ(channel.at("valid").get<std::size_t>(), droplets.size());
        // Each listed droplet has a class in each channel, so the two counts add up to the whole
        // list.
        EXPECT_EQ(channel.at("positive").get<std::size_t>() + channel.at("negative").get<std::size_t>(),
                  droplets.size());
        EXPECT_LE(channel.at("lower_bound").get<double>(), channel.at("concentration").get<double>());
        EXPECT_GE(channel.at("upper_bound").get<double>(), channel.at("concentration").get<double>());
    }
    std::set<std::string> rows;
    for (const auto& row : report.at("quality").at("rows")) {
        rows.insert(row.at("name").get<std::string>());
    }
    // Collecting the names in a set makes the comparison independent of the row order.
    EXPECT_EQ(rows, (std::set<std::string>{"Nb Analyzable Droplets", "Image Sharpness", "Nb Saturated Objects"}));
    ASSERT_FALSE(droplets.empty());
    const auto& first = droplets.front();
    EXPECT_TRUE(first.at("x").is_number_integer());
    EXPECT_EQ(first.at("fluorescence").size(), 2u);
    // JSON object keys are strings, so the channel number is looked up as "0".
    const std::string firstClass = first.at("class").at("0");
    EXPECT_TRUE(firstClass == "positive" || firstClass == "negative") << firstClass;
}

TEST(AnalyseTool, aChannelWithoutAValidDropletIsSaidSo)
{
    TestSupport::TemporaryHome home;
    QTemporaryDir folder;
    const ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(2);
    const auto files = ChamberGen::writeChamber(ChamberGen::generateChamber(spec), folder.path().toStdString());
    // A background above full scale: whatever is found is no droplet.
    auto config = ChamberGen::configFor(spec);
    // 70000 / 65535 is about 1.07, while full scale is 1.0, so no object can rise above this
    // background.
    config.m_background = 70000.0 / 65535.0;
    const QString configPath = folder.filePath(QStringLiteral("config.yaml"));
    std::ofstream(configPath.toStdString()) << LibOrvid::Analysis::configToYaml(config);
    const QString image = QString::fromStdString(files.back().string());

    const ToolRun text = analyse({image, QStringLiteral("--config"), configPath});
    // A chamber without droplets is a result and not an error: the exit code stays 0 and the text
    // says so for each channel.
    ASSERT_EQ(text.exitCode, 0) << text.errors;
    EXPECT_NE(text.output.find("Channel 0 (Chan0-Fluo): no valid droplet\n"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Channel 1 (Chan1-Fluo): no valid droplet\n"), std::string::npos) << text.output;
    EXPECT_EQ(text.output.find("nan"), std::string::npos) << text.output;
    EXPECT_NE(text.errors.find("No valid droplet in the chamber: m_"), std::string::npos) << text.errors;

    const ToolRun json = analyse({image, QStringLiteral("--config"), configPath, QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.errors;
    // With no valid droplet a ratio of counts would be 0 / 0. JSON has no notation for NaN, so the
    // concentration and its bounds are expected as null, while the counts remain plain zeros.
    EXPECT_EQ(json.output.find("nan"), std::string::npos) << json.output;
    const auto report = nlohmann::json::parse(json.output);
    ASSERT_EQ(report.at("channels").size(), 2u);
    for (const auto& channel : report.at("channels")) {
        EXPECT_EQ(channel.at("valid"), 0);
        EXPECT_EQ(channel.at("positive"), 0);
        EXPECT_EQ(channel.at("negative"), 0);
        for (const char* key : {"concentration", "lower_bound", "upper_bound"}) {
            EXPECT_TRUE(channel.at(key).is_null()) << key;
        }
    }
    EXPECT_TRUE(report.at("droplets").empty());
}

// OpenCV's image decoders link about a hundred codec libraries: the tool reads grey TIFF
// channel images without them, and loads them only for another image.
TEST(AnalyseTool, loadsTheImageDecodersOnlyForChannelImagesThatAreNotGreyTiffs)
{
    TestSupport::TemporaryHome home;
    QTemporaryDir folder;
    const ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(1);
    const auto files = ChamberGen::writeChamber(ChamberGen::generateChamber(spec), folder.path().toStdString());
    const QString config = folder.filePath(QStringLiteral("config.yaml"));
    std::ofstream(config.toStdString()) << LibOrvid::Analysis::configToYaml(ChamberGen::configFor(spec));
    // The loader trace names each library file it searches for, so finding the name on standard
    // error shows that the decoders were requested.
    const auto loadsDecoders = [](const ToolRun& run) {
        return run.errors.find("libopencv_imgcodecs") != std::string::npos;
    };

    // Asking for help analyses nothing, so this run shows that the program does not pull in the
    // decoders merely by starting.
    const ToolRun help = analyse({QStringLiteral("--help")}, true);
    EXPECT_EQ(help.exitCode, 2);
    EXPECT_NE(help.errors.find("usage: vexor-analyse"), std::string::npos) << help.errors;
    EXPECT_FALSE(loadsDecoders(help));

    const QStringList arguments{QString::fromStdString(files.back().string()), QStringLiteral("--config"), config};
    const ToolRun grey = analyse(arguments, true);
    EXPECT_EQ(grey.exitCode, 0);
    EXPECT_FALSE(loadsDecoders(grey));

    // The same levels in three colour channels.
    const cv::Mat levels = cv::imread(files.back().string(), cv::IMREAD_UNCHANGED);
    cv::Mat colour;
    cv::merge(std::vector<cv::Mat>{levels, levels, levels}, colour);
    // The colour image replaces the grey one under the same name, so the same arguments serve
    // again and only the file's content differs. The grey run has to come first.
    ASSERT_TRUE(cv::imwrite(files.back().string(), colour));
    EXPECT_TRUE(loadsDecoders(analyse(arguments, true)));
}

TEST(AnalyseTool, aChamberThatCannotBeAnalysedFails)
{
    TestSupport::TemporaryHome home;
    QTemporaryDir folder;
    const ToolRun missing = analyse({folder.filePath(QStringLiteral("none_A1_1.tif"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("Unable to perform analysis, try a new configuration file."), std::string::npos);
    // Nothing may reach standard output on failure, so a caller that reads the report never takes
    // a partial one for a result.
    EXPECT_TRUE(missing.output.empty());

    const ToolRun noConfig = analyse({folder.filePath(QStringLiteral("none_A1_1.tif")), QStringLiteral("--config"),
                                      folder.filePath(QStringLiteral("missing.yaml"))});
    EXPECT_EQ(noConfig.exitCode, 1);
    // No arguments at all is a usage error, told apart from a failed analysis by its code.
    EXPECT_EQ(analyse({}).exitCode, 2);
}
