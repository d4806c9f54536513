// The analysis of the project's generated chambers gives, byte for byte, the JSON report of
// vexor-analyse that it gave when the table below was recorded: a change of the image steps
// that moves one chamber position, droplet, class, statistic or quality row shows here. The
// table holds the SHA-256 of each report; the reports do not depend on the number of threads.

#include "chambergen/ChamberGenerator.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "testsupport/TemporaryHome.h"
#include "testsupport/TestProgramPaths.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace Vostra;

namespace {

// One generated chamber and the digest expected for its report. The first four fields determine
// the chamber; the digest is only compared at the end.
struct Case {
    bool fullSize;
    std::size_t channels;
    LibOrvid::Analysis::ChipType chip;
    std::uint64_t seed;
    const char* sha256;
};

// Builds the test name from the four fields that determine the chamber, so {false, 2, Morvanth, 1}
// becomes "Small_2Channels_Morvanth_Seed1". GoogleTest requires these names to be unique and made
// of letters, digits and underscores; two rows that differ only in the digest would clash.
std::string nameOf(const Case& c)
{
    // Any chip type other than Ilvo is named Morvanth here, so a further type needs its own
    // branch.
    return std::string(c.fullSize ? "Full" : "Small") + "_" + std::to_string(c.channels) + "Channels_" +
           (c.chip == LibOrvid::Analysis::ChipType::Ilvo ? "Ilvo" : "Morvanth") + "_Seed" + std::to_string(c.seed);
}

// Turns a table row into the specification for the generator. Changing anything here changes the
// generated images, and with them the recorded digests.
ChamberGen::ChamberSpec specOf(const Case& c)
{
    ChamberGen::ChamberSpec spec =
        c.fullSize ? ChamberGen::fullSizeChamber(c.channels) : ChamberGen::smallChamber(c.channels);
    // A Morvanth case keeps the chip type and version that the generator's specification came
    // with; another chip sets both, so that they fit together.
    if (c.chip != LibOrvid::Analysis::ChipType::Morvanth) {
        spec.chipType = c.chip;
        spec.chipVersion = 1;
    }
    spec.seed = c.seed;
    return spec;
}

// The report on standard output, or a failure with the tool's own words.
std::string reportOf(const ChamberGen::ChamberSpec& spec, const QTemporaryDir& folder)
{
    // The images and the configuration go into the caller's folder, which therefore has to outlive
    // the run of the tool. The configuration is derived from the same specification as the images,
    // so the two match.
    const auto files = ChamberGen::writeChamber(ChamberGen::generateChamber(spec), folder.path().toStdString());
    const QString config = folder.filePath(QStringLiteral("config.yaml"));
    std::ofstream(config.toStdString()) << LibOrvid::Analysis::configToYaml(ChamberGen::configFor(spec));
    QProcess tool;
    tool.start(
        Vostra::TestSupport::pathFromTestProgram(VEXOR_ANALYSE_TOOL),
        {QString::fromStdString(files.front().string()), QStringLiteral("--config"), config, QStringLiteral("--json")});
    // The order matters: exit status and code mean something only once the process has finished,
    // which may take up to ten minutes. A crash is caught by the status, a reported error by the
    // code.
    if (!tool.waitForFinished(600000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the empty string tells the caller to stop.
        ADD_FAILURE() << "vexor-analyse failed: " << tool.readAllStandardError().toStdString();
        return {};
    }
    return tool.readAllStandardOutput().toStdString();
}

} // namespace

// Adds nothing of its own; the base class hands each test its table row through GetParam().
class AnalysisReportEquality : public ::testing::TestWithParam<Case> {};

TEST_P(AnalysisReportEquality, TheChamberGivesTheRecordedReport)
{
    TestSupport::TemporaryHome home;
    QTemporaryDir folder;
    const std::string report = reportOf(specOf(GetParam()), folder);
    // Ends the test once the tool has failed. An empty text has a SHA-256 as well, so going on
    // would add a second, misleading mismatch.
    ASSERT_FALSE(report.empty());
    // The digest covers the raw bytes of the output, so even a change in spacing or number format
    // counts. toHex() writes lower-case letters, as the table does.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(report), QCryptographicHash::Sha256).toHex();
    // A mismatch tells that the report changed but not where; finding the place takes a comparison
    // of the two reports themselves, and the temporary folder is gone after the test.
    EXPECT_EQ(hash.toStdString(), GetParam().sha256);
}

using LibOrvid::Analysis::ChipType;

// The chambers and the SHA-256 of their reports.
const Case recordedReports[] = {
    {false, 2, ChipType::Morvanth, 1, "5630833aa76140f637f5a881ab3967dcf92fa14f7decca7907e764999076ced3"},
    {false, 2, ChipType::Morvanth, 2, "f595a8534d58abf6e16ab6a0dde8b76fca193e4e5ac4e8ba3ed08c57f0b02e4c"},
    {false, 2, ChipType::Morvanth, 3, "5e361723ee3512a91e68f302461110e739daf02d4a2f10c8ad2c60eb5027000d"},
    {false, 3, ChipType::Morvanth, 1, "0729032de7279c6899e209c933e14811a0a350e008ad28b16e16519c37ede409"},
    {false, 3, ChipType::Morvanth, 2, "a1f15202bd00199a0fba0e0512a5b41c7567a93d65d1cefe678d206e1fec830e"},
    {false, 3, ChipType::Morvanth, 3, "3311027f9b5ff437d8eb4e8a314c9ae80b8a7d177db1dcbbf656a6d73656adaa"},
    {false, 2, ChipType::Ilvo, 1, "d2f035f7744fe8a702e86518866581bf09ca92f0e7a0fd7181b6d55bd6521f03"},
    {false, 2, ChipType::Ilvo, 2, "8616e9f507954ddd0d18010247798e1eef8e9aac4121541daf8b3e4d5279608a"},
    {false, 2, ChipType::Ilvo, 3, "4a0459fda4869359724d51df29b37cb6f079f691f998002fb65c2ec6da85ef7e"},
    {false, 3, ChipType::Ilvo, 1, "d0cbba0e0666f7307882584b8f033fccd6cd8cafbad99a6609b991130b217768"},
    {false, 3, ChipType::Ilvo, 2, "6189b5c1464c80617394446730d0b25778750245b459d9b4e615a9f814097034"},
    {false, 3, ChipType::Ilvo, 3, "1dc890f9d2541e656f2631c34717552a7362265160e65b1858bd51050240f3a7"},
    {true, 2, ChipType::Morvanth, 1, "f9523a2ff2fbd93102291c340e9e58ce0057b7c78bff452285523d36935c8b15"},
    {true, 2, ChipType::Morvanth, 2, "60345e8ccbd99bcd1995c9b856da059b24b4c0c3741fa0921898868bc14a9481"},
    {true, 2, ChipType::Morvanth, 3, "4f7cd09230805a7bafc5cc9b156b2d2f332b10ea7b3e32398b42bf5c02df0bb6"},
    {true, 3, ChipType::Morvanth, 1, "2e04f6a9341f19c98753f642a3240566092afb3ad6add39bd909538836d3e84a"},
    {true, 3, ChipType::Morvanth, 2, "e2ef428b4042ec8efb298a5f7c7ce974d32bad3e598f5dd2721d4344f7b198a8"},
    {true, 3, ChipType::Morvanth, 3, "061e77e0c05d9c85f03aa1bc9d299e938642a635af303858de65090bff8e68e6"},
    {true, 2, ChipType::Ilvo, 1, "6e146846c90aad72d8ea8bbffe3a11a2c5d6bccbc5a43430039bcf71ef1879bd"},
    {true, 2, ChipType::Ilvo, 2, "8ac736990dea30e109a251677a6e6447e5713ed40c4be774ab1054da2179319d"},
    {true, 2, ChipType::Ilvo, 3, "ba51e83b4aebf86a07d94950f5d2522fa2eeb11f8c7e87d4f03ab05b46a1a574"},
    {true, 3, ChipType::Ilvo, 1, "22a662acecce99a4234a6b62e9282b2b4dbc5193b5c06b1e7ee7ca2dc3b67466"},
    {true, 3, ChipType::Ilvo, 2, "95356c1246ee56e5626cd31c1fb9e055b0395c3fb665ab93cc97442e4528f9a5"},
    {true, 3, ChipType::Ilvo, 3, "a3402cbab69c5499b33fe69fa70e310c66057ccf60001f7bfb3ac47f0f8b755e"},
};

// One test a chamber: each runs on its own, the full-size ones for seconds (minutes under the
// sanitizers).
INSTANTIATE_TEST_SUITE_P(GeneratedChambers, AnalysisReportEquality, ::testing::ValuesIn(recordedReports),
                         [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });
