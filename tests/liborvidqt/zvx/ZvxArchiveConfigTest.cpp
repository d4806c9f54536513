// An attached configuration that the analysis cannot use: the archive's results import with
// the default configuration of the archive's chip type, and the cause goes to the log.

#include "datamodelsupport/ZvrBytes.h"
#include "liborvid/analysis/ConfigUsability.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "testsupport/LogCapture.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace Vostra;
using namespace Vostra::TestSupport::Zvx;
using LibOrvid::Analysis::ChipType;

namespace {

// Imports archives that carry a config.yaml and checks which configuration the experiment ends up
// with. archiveWith writes one chip with one chamber of three droplets; the chip type stands in
// the experiment form and again in the YAML text, so the two can disagree. The first test takes
// unusable configurations through import, log, saving, reopening and installation in a data set.
// The second checks that a usable one is kept with its values.
ZvxArchiveBuilder archiveWith(const std::string& chipType, const std::string& yaml)
{
    ZvxArchiveBuilder builder;
    builder.add(QStringLiteral("ExperimentForm.xml"),
                experimentFormXml(FormVersion::Two, currentFluorophores({0, 2}), "run comment", chipType))
        .add(QStringLiteral("ScanningForm.xml"), scanningFormXml(FormVersion::Two, currentScanChannels({0, 2})))
        .add(QStringLiteral("config.yaml"), yaml)
        .addChip("CHIP", 1);
    ChamberEntries entries;
    entries.channels = {0, 2};
    for (int i = 0; i < 3; ++i) {
        LibOrvid::Droplet droplet;
        droplet.position = LibUtils::Point<std::int32_t, 2>(i, 2 * i);
        // The casts are needed because braces allow no narrowing from int to an unsigned type. The
        // third droplet gets 102 and 902, which the test looks for after the import.
        droplet.fluorescence = {{0, static_cast<std::uint64_t>(100 + i)}, {2, static_cast<std::uint64_t>(900 + i)}};
        entries.droplets.push_back(droplet);
    }
    builder.addChamber(entries);
    return builder;
}

} // namespace

TEST(ArchiveConfig, AConfigurationTheAnalysisCannotUseGivesWayToTheChipTypesDefault)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    struct Case {
        const char* formChipType;
        const char* yaml;
        // The default follows the chip type of the form, not that of the YAML: with morvanth in
        // the form and tesk in the YAML, Morvanth is kept.
        ChipType kept;
        const wchar_t* cause;     // of the attached configuration
        const wchar_t* keptCause; // of the kept one (nullptr: usable)
    };
    // The YAML of this case gives no chip version; the 2 in the message is the default.
    const std::wstring noIlvoMask = L"Invalid value of m_chip_version: 2 (no chamber mask for m_chip_type ilvo)";
    const std::vector<Case> cases{
        // The chip type's default has no mask either: a re-analysis meets the same cause.
        {"ilvo", "m_chip_type: ilvo\n", ChipType::Ilvo, noIlvoMask.c_str(), noIlvoMask.c_str()},
        {"morvanth", "m_chip_type: tesk\nm_chip_version: 5\n", ChipType::Morvanth,
         L"Invalid value of m_chip_version: 5 (no chamber mask for m_chip_type tesk)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("run.zvx"));
        ASSERT_TRUE(archiveWith(c.formChipType, c.yaml).write(path));
        // Created before the import, so that the messages of the import are captured.
        LogCapture log;
        auto content = LibOrvidQt::IO::importZvxArchive(path);
        EXPECT_EQ(log.countAt(3, std::wstring(L"Unable to use the archive's configuration: ") + c.cause), 1U)
            << QString::fromStdWString(log.text()).toStdString();

        const auto& config = content.experiment.config();
        EXPECT_EQ(config.m_chip_type, c.kept);
        // The second case attaches version 5. Finding 2 here shows that the whole configuration
        // was replaced, not just its chip type.
        EXPECT_EQ(config.m_chip_version, 2U);
        EXPECT_EQ(config.channels.size(), 2U);
        // An empty result means usable; value_or turns it into a text, so that both outcomes fit
        // one comparison.
        EXPECT_EQ(LibOrvid::Analysis::whyUnusableForAnalysis(config).value_or(L"usable"),
                  c.keptCause ? c.keptCause : L"usable");
        ASSERT_EQ(content.experiment.chamberCount(), 1U);
        const auto& droplets = content.experiment.chambers()[0]->droplets();
        ASSERT_EQ(droplets.size(), 3U);
        EXPECT_EQ(droplets[2].fluorescence, (LibOrvid::FluorescenceMap{{0, 102}, {2, 902}}));
        EXPECT_EQ(content.experiment.chambers()[0]->quality().generalFlag, L"Green");

        auto reopened = TestSupport::savedAndReopened(content);
        // Read before the move below, after which reopened no longer holds its content.
        EXPECT_EQ(reopened.experiment.config().m_chip_type, c.kept);
        LibOrvidQt::Data::ExperimentDataSet dataSet;
        dataSet.setExperiment(std::move(reopened));
        // The pipelines receive all three droplets even in the ilvo case, where the kept
        // configuration is itself unusable.
        EXPECT_EQ(dataSet.pipelines().buffers()->droplets(0).size(), 3U);
    }
}

TEST(ArchiveConfig, AUsableConfigurationIsKeptUnderItsEntryName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("run.zvx"));
    // With version 1 an ilvo chip is usable, unlike with the default version 2. The diameter is
    // stated so that a value from the YAML can be recognised after the import.
    ASSERT_TRUE(archiveWith("ilvo", "m_chip_type: ilvo\nm_chip_version: 1\nm_drop_diameter: 120\n").write(path));
    LogCapture log;
    const auto content = LibOrvidQt::IO::importZvxArchive(path);
    EXPECT_EQ(log.count(L"Unable to use the archive's configuration"), 0U);
    EXPECT_EQ(content.experiment.config().m_drop_diameter, 120.0);
    EXPECT_EQ(content.experiment.config().name, L"config.yaml");
}
