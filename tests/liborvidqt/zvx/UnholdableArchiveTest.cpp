// Reader archives whose content imports but that the data model cannot hold: each is refused
// by the import with its cause, and the experiment the data set holds stays.

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>

namespace {

using namespace Vostra::LibOrvidQt;
using namespace Vostra::TestSupport::Zvx;

// Builds archives that the import must refuse and checks that a data set loaded beforehand keeps
// its content. The test first installs a good archive of two chambers, then goes through a table:
// each row's function fills a fresh builder, the archive is written, and import and installation
// run in one statement. The data set is shared by the rows, so a change that one row let through
// would show in the checks after it. chamberOf and zvaOf supply the chambers and zonings that the
// rows combine into a mismatch.
ChamberEntries chamberOf(const std::string& label, const std::vector<std::size_t>& channels)
{
    ChamberEntries entries;
    entries.label = label;
    entries.sampleId = "S" + label;
    entries.channels = channels;
    for (int i = 0; i < 3; ++i) {
        Vostra::LibOrvid::Droplet droplet;
        droplet.position = {i, i};
        for (const auto channel : channels) {
            // Droplet i has the same value in every given channel: 100, 101 and 102.
            droplet.fluorescence[channel] = 100u + static_cast<unsigned>(i);
        }
        entries.droplets.push_back(droplet);
    }
    return entries;
}

// The zoning and populations file of a threshold zoning over `channels`, one population of
// the zone.
std::string zvaOf(const std::vector<std::size_t>& channels, std::size_t zone)
{
    ZoningAndPopulations analysis{Zoning::PosNegThreshold(channels, 1, true), {}};
    // add() returns the key of the new population, which at() needs to reach it and set its zones.
    analysis.populations.at(analysis.populations.add()).zones = {zone};
    return IO::writeZoningAndPopulationsJson(analysis, Vostra::LibOrvid::Index(0));
}

struct Unholdable {
    const char* name;
    std::function<void(ZvxArchiveBuilder&)> content;
    // Only the start of the error text has to match, so a cause may leave out the details that
    // follow it.
    std::string cause;
};

TEST(UnholdableArchive, IsRefusedByTheImportWhileTheLoadedExperimentStays)
{
    const Unholdable rows[] = {
        {"channel id beyond the instrument's",
         [](ZvxArchiveBuilder& b) {
             // The forms count channels from 1, the error from 0: id 7 is reported as channel 6.
             auto fluorophores = currentFluorophores({0});
             fluorophores.push_back({7, "CY7", "T7", "#FF68092f", "Infra-Red"});
             b.add(QStringLiteral("ExperimentForm.xml"), experimentFormXml(FormVersion::Two, fluorophores))
                 .add(QStringLiteral("ScanningForm.xml"),
                      scanningFormXml(FormVersion::Two, {FormScanChannel{1, 100}, FormScanChannel{7, 100}}))
                 .addChip("CHIP", 1);
         },
         "ExperimentForm.xml: Unable to retrieve fluorophore data: no channel of the instrument: 6"},
        {"exposure times of other channels",
         [](ZvxArchiveBuilder& b) {
             // Both forms have two channels, so comparing the counts would not reveal the clash: 2
             // in one, 4 in the other.
             b.add(QStringLiteral("ExperimentForm.xml"), experimentFormXml(FormVersion::Two, currentFluorophores({0, 2})))
                 .add(QStringLiteral("ScanningForm.xml"), scanningFormXml(FormVersion::Two, currentScanChannels({0, 4})))
                 .addChip("CHIP", 1)
                 .addChamber(chamberOf("A1", {0, 2}));
         },
         "Scanning form channels incompatible with experiment"},
        {"zoning of other channels",
         [](ZvxArchiveBuilder& b) {
             // Zone 1 is in range, which leaves the channels as the only mismatch.
             b.addCurrentForms({0, 2}).addChip("CHIP", 1).addChamber(chamberOf("A1", {0, 2}));
             b.add(QStringLiteral("run.zva"), zvaOf({0, 4}, 1));
         },
         "Unable to load zva file"},
        {"population zone at the zone count",
         [](ZvxArchiveBuilder& b) {
             // One threshold on each of two channels makes four zones, 0 to 3, so zone 4 is the
             // first one out of range.
             b.addCurrentForms({0, 2}).addChip("CHIP", 1).addChamber(chamberOf("A1", {0, 2}));
             b.add(QStringLiteral("run.zva"), zvaOf({0, 2}, 4));
         },
         "Unable to load zva file"},
        // Beyond the 16-bit scale, which the compensation narrows its results to.
        {"fluorescence near 2^64",
         [](ZvxArchiveBuilder& b) {
             auto chamber = chamberOf("B1", {0, 2});
             // This is 2^64 - 63770. Cut down to 16 bits it would become 65536 - 63770 = 1766, an
             // ordinary looking value, so it has to be refused before any narrowing.
             chamber.droplets[1].fluorescence[2] = 18446744073709487846ULL;
             b.addCurrentForms({0, 2}).addChip("CHIP", 1).addChamber(chamberOf("A1", {0, 2})).addChamber(chamber);
         },
         "CHIP\\B1_SB1\\AnalysisResults.json: Invalid analysis results: fluorescence 18446744073709487846 above 65535"},
    };
    QTemporaryDir dir;
    ZvxArchiveBuilder good;
    auto top = chamberOf("B1", {0, 2});
    // 65535 is the highest value the import accepts; the good archive holds it to show that the
    // limit itself is allowed.
    top.droplets[2].fluorescence[0] = 65535;
    good.addCurrentForms({0, 2}).addChip("CHIP", 1).addChamber(chamberOf("A1", {0, 2})).addChamber(top);
    good.add(QStringLiteral("RegulatoryData.json"),
             std::string(R"({"audit_trail":[{"timestamp":1,"username":"u","message":"scanned"}]})"));
    const QString goodPath = dir.filePath(QStringLiteral("good.zvx"));
    ASSERT_TRUE(good.write(goodPath));
    Data::ExperimentDataSet dataSet;
    dataSet.setExperiment(IO::importZvxArchive(goodPath));
    // The records must be present: two empty optionals would compare equal below and prove
    // nothing.
    const auto records = dataSet.experiment().regulatoryData();
    ASSERT_TRUE(records.has_value());

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ZvxArchiveBuilder builder;
        row.content(builder);
        // Each row overwrites this file. The good archive has another name, so the path of the
        // experiment tells which archive is installed.
        const QString path = dir.filePath(QStringLiteral("bad.zvx"));
        ASSERT_TRUE(builder.write(path));
        try {
            // The import runs first, as the argument: if it throws, setExperiment is not called at
            // all.
            dataSet.setExperiment(IO::importZvxArchive(path));
            ADD_FAILURE() << "imported and installed";
        } catch (const std::exception& error) {
            // rfind from position 0 can match only at the start, so the result is 0 exactly when
            // the text begins with the cause.
            EXPECT_EQ(std::string(error.what()).rfind(row.cause, 0), 0U) << error.what();
        }
        EXPECT_EQ(dataSet.experimentPath(), goodPath.toStdWString());
        EXPECT_EQ(dataSet.chamberCount(), 2U);
        EXPECT_EQ(dataSet.chamberDropletCount(Vostra::LibOrvid::Index(1)), 3U);
        EXPECT_TRUE(dataSet.experiment().regulatoryData() == records);
    }
}

} // namespace
