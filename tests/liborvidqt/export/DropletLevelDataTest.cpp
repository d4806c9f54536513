// The droplet-level files read back with Python's csv: one file per chamber and kind and two per
// population, raw rows without the excluded droplets, population files routed by the pipeline's
// zones, names that stay inside their folders, and bad data refused with the chamber named.

#include "ExportFixture.h"
#include "ExportReadBack.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/DataSets.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/export/Exporter.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::IO::Impl {
namespace {

using nlohmann::json;
using TestSupport::ExportFixtureOptions;

// Coordinates first, one column per channel, the row index last. The tests read cells by these
// places: 0 and 1 for the position, the last for the index.
const std::vector<std::string> header{"x-coordinate_in_pixel", "y-coordinate_in_pixel", "Chan1_FluoValue",
                                      "Chan2_FluoValue",       "Chan3_FluoValue",       "index"};
// In chamber order, so that the place in this array is also the chamber number used with the
// pipeline's buffers.
const char* const chambers[] = {"C1_A1", "C1_A2", "C1_A3", "C1_A4"};

// Each test gets its own temporary folder, which is removed with its contents when the fixture is
// destroyed. The helpers give file names relative to that folder, in the form in which the tree is
// keyed.
class DropletLevelData : public ::testing::Test {
protected:
    // Exports the droplet-level data of `dataSet` into the folder "Exp1" and reads every file back.
    json exportAndRead(Data::ExperimentDataSet& dataSet)
    {
        QDir folder(dir.path());
        // On a second export in the same test the folder is there already and mkdir just returns
        // false, so the result is not checked.
        folder.mkdir(QStringLiteral("Exp1"));
        folder.cd(QStringLiteral("Exp1"));
        Exporter exporter(&dataSet, folder, false, false);
        exporter.writeDropletLevelData();
        // Reads from the temporary root and not from "Exp1", so the keys start with "Exp1/" and a
        // file written beside that folder would show up as well.
        return ExportTests::readCsvTree(dir.path());
    }
    static std::string fileOf(const std::string& kind, const std::string& chamber, const std::string& population = {})
    {
        // A population brings its "_POS" or "_NEG" ending along: kind "RawData", chamber "C1_A1"
        // and population "Two Ch_NEG" give "Exp1/droplet-level-data/RawData/Exp1_C1_A1_Two
        // Ch_NEG_RawData.csv". Without a population the middle part and its underscore drop out.
        const std::string middle = population.empty() ? std::string() : population + "_";
        return "Exp1/droplet-level-data/" + kind + "/Exp1_" + chamber + "_" + middle + kind + ".csv";
    }
    static std::vector<std::string> filesIn(const json& tree)
    {
        std::vector<std::string> names;
        for (const auto& [name, rows] : tree.items()) {
            names.push_back(name);
        }
        return names;
    }

    QTemporaryDir dir;
};

// Row index -> whole row, of a file's rows below its header.
std::map<std::string, std::vector<std::string>> rowsByIndex(const json& rows)
{
    std::map<std::string, std::vector<std::string>> byIndex;
    // Starts at 1 to skip the header. Keys are the index cells as text, so lookups need
    // std::to_string; if an index occurred twice, the later row would replace the earlier one.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        byIndex[rows[r].back().get<std::string>()] = rows[r].get<std::vector<std::string>>();
    }
    return byIndex;
}

TEST_F(DropletLevelData, EveryChamberAndPopulationHasItsFilesInBothKinds)
{
    ExportFixtureOptions options;
    options.exclusionOnFirstChamber = true;
    auto dataSet = TestSupport::exportFixture(options);
    const json tree = exportAndRead(*dataSet);
    ASSERT_FALSE(tree.is_null());
    // Each of the four chambers has its own file and two for each of three populations, 4 * (1 + 3
    // * 2) = 28 per kind.
    EXPECT_EQ(tree.size(), 2u * 28u);
    for (const std::string kind : {"RawData", "CompensatedData"}) {
        for (const char* chamber : chambers) {
            SCOPED_TRACE(kind + " " + chamber);
            std::vector<std::string> files{fileOf(kind, chamber)};
            for (const std::string population : {"Blue Channel", "Two Ch", "=HYPERLINK(x)"}) {
                files.push_back(fileOf(kind, chamber, population + "_POS"));
                files.push_back(fileOf(kind, chamber, population + "_NEG"));
            }
            for (const auto& file : files) {
                // Asserted before the lookup, because at() throws on a missing key and the message
                // would not name the file.
                ASSERT_TRUE(tree.contains(file)) << file;
                const json& rows = tree.at(file);
                ASSERT_FALSE(rows.empty());
                EXPECT_EQ(rows[0].get<std::vector<std::string>>(), header) << file;
                for (const auto& row : rows) {
                    ASSERT_EQ(row.size(), header.size()) << file;
                }
            }
            // Indexes run 0, 1, 2 … in the chamber's file.
            const json& rows = tree.at(files[0]);
            // Row r carries index r - 1 even in the first chamber, where a droplet is excluded:
            // the index counts written rows, not stored droplets, and has no gap.
            for (std::size_t r = 1; r < rows.size(); ++r) {
                ASSERT_EQ(rows[r].back(), std::to_string(r - 1));
            }
        }
    }
}

TEST_F(DropletLevelData, RawRowsLeaveOutTheDropletsInsideAnExclusionAndPopulationRowsRepeatTheirChamberRows)
{
    ExportFixtureOptions options;
    options.exclusionOnFirstChamber = true;
    auto dataSet = TestSupport::exportFixture(options);
    const json tree = exportAndRead(*dataSet);
    ASSERT_FALSE(tree.is_null());

    const json& raw = tree.at(fileOf("RawData", "C1_A1"));
    const auto& stored = dataSet->experiment().chamber(LibOrvid::Index(0)).droplets();
    // One header row more and one excluded droplet less than the stored count.
    ASSERT_EQ(raw.size(), 1 + stored.size() - 1) << "one droplet inside the square";
    // Positions are kept as the text of the cells. Only a droplet strictly inside the square is
    // left out; those on its edge or corner stay in the file.
    std::set<std::pair<std::string, std::string>> positions;
    for (std::size_t r = 1; r < raw.size(); ++r) {
        positions.insert({raw[r][0].get<std::string>(), raw[r][1].get<std::string>()});
    }
    EXPECT_EQ(positions.count({"1", "1"}), 0u) << "strictly inside";
    EXPECT_EQ(positions.count({"1", "0"}), 1u) << "on the edge";
    EXPECT_EQ(positions.count({"0", "0"}), 1u) << "on a corner";
    // The raw values are the stored ones, in ascending channel order.
    const auto& first = stored.front();
    // The first stored droplet lies on the corner at 0, 0 and is kept, so it is also the first
    // data row with index 0. Fluorescence is looked up by channel number 0, 2 and 4, while the
    // columns stand side by side.
    EXPECT_EQ(raw[1], json({"0", "0", std::to_string(first.fluorescence.at(0)), std::to_string(first.fluorescence.at(2)),
                            std::to_string(first.fluorescence.at(4)), "0"}));

    for (const std::string kind : {"RawData", "CompensatedData"}) {
        for (const char* chamber : chambers) {
            const auto chamberRows = rowsByIndex(tree.at(fileOf(kind, chamber)));
            for (const std::string population : {"Blue Channel_POS", "Two Ch_NEG", "=HYPERLINK(x)_POS"}) {
                // Population files repeat the chamber file's index and do not count anew. That
                // makes each row traceable: the whole row must equal the chamber row with the same
                // index, and an index unknown there makes at() throw.
                for (const auto& [index, row] : rowsByIndex(tree.at(fileOf(kind, chamber, population)))) {
                    ASSERT_EQ(row, chamberRows.at(index)) << kind << " " << chamber << " " << population;
                }
            }
        }
    }
    // The compensated values differ from the raw ones where the spillover is taken out.
    EXPECT_NE(tree.at(fileOf("RawData", "C1_A2")), tree.at(fileOf("CompensatedData", "C1_A2")));
}

// Zone code bit p: positive in the p-th channel (0, 2, 4). "Blue Channel" holds zones 1, 3, 5 and
// 7 without specific negatives; "Two Ch" holds 3 and 7, with the negatives 0 and 4.
TEST_F(DropletLevelData, ThePipelinesZonesRouteEachRowToPositivesNegativesOrNeither)
{
    auto dataSet = TestSupport::exportFixture();
    const json tree = exportAndRead(*dataSet);
    ASSERT_FALSE(tree.is_null());
    struct Case {
        const char* population;
        std::uint64_t zone;
        const char* expected; // "POS", "NEG" or "" (neither)
    };
    // Zone 3 is binary 011, positive in channels 0 and 2. "Blue Channel" has no negatives of its
    // own, so every other zone is negative, such as 0 and 2. "Two Ch" names 0 and 4 as negatives,
    // so zones 1 and 2 are in neither file.
    const Case cases[] = {
        {"Blue Channel", 1, "POS"}, {"Blue Channel", 7, "POS"}, {"Blue Channel", 0, "NEG"},
        {"Blue Channel", 2, "NEG"}, {"Two Ch", 3, "POS"},       {"Two Ch", 0, "NEG"},
        {"Two Ch", 4, "NEG"},       {"Two Ch", 1, ""},          {"Two Ch", 2, ""},
    };
    // The expected routing is taken from the pipeline's zones, not computed again from thresholds.
    // Droplet k of a buffer is matched with the row of index k, so buffer and file have to be in
    // the same order.
    const auto buffers = dataSet->pipelines().buffers();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.population) + " zone " + std::to_string(c.zone));
        std::size_t seen = 0;
        for (std::size_t number = 0; number < 4; ++number) {
            for (const std::string kind : {"RawData", "CompensatedData"}) {
                const auto positives = rowsByIndex(tree.at(fileOf(kind, chambers[number], c.population + std::string("_POS"))));
                const auto negatives = rowsByIndex(tree.at(fileOf(kind, chambers[number], c.population + std::string("_NEG"))));
                const auto& droplets = buffers->droplets(number);
                for (std::size_t k = 0; k < droplets.size(); ++k) {
                    // Only droplets with exactly one zone, the one of this case, are compared.
                    if (droplets[k].zones.size() != 1 || droplets[k].zones[0] != c.zone) {
                        continue;
                    }
                    ++seen;
                    const std::string index = std::to_string(k);
                    // Both files are checked for each droplet. For "POS" the counts must be 1 and
                    // 0, for "NEG" 0 and 1, and for the empty text 0 in both.
                    EXPECT_EQ(positives.count(index), std::string(c.expected) == "POS" ? 1u : 0u) << kind << " " << k;
                    EXPECT_EQ(negatives.count(index), std::string(c.expected) == "NEG" ? 1u : 0u) << kind << " " << k;
                }
            }
        }
        // Without this a case whose zone never occurs would pass without a single comparison.
        EXPECT_GT(seen, 0u) << "the fixture has droplets in that zone";
    }
}

TEST_F(DropletLevelData, WithoutACompensationOnlyRawDataAndASecondRunReplacesTheFolder)
{
    ExportFixtureOptions options;
    options.compensated = false;
    auto dataSet = TestSupport::exportFixture(options);
    ASSERT_FALSE(dataSet->isCompensationApplied());
    ASSERT_FALSE(exportAndRead(*dataSet).is_null());
    const QString root = dir.filePath(QStringLiteral("Exp1/droplet-level-data"));
    EXPECT_TRUE(QDir(root + "/RawData").exists());
    EXPECT_FALSE(QDir(root + "/CompensatedData").exists());

    // Plants two leftovers, a folder for a kind that is not exported now and a file inside one
    // that is. The second run must clear both, so that old results do not mix with new ones.
    QDir(root).mkdir(QStringLiteral("CompensatedData"));
    QFile stray(root + "/RawData/stray.csv");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    // Closed before the next export, since Windows does not delete a file that is still open.
    stray.close();
    const json again = exportAndRead(*dataSet);
    EXPECT_FALSE(QFile::exists(root + "/RawData/stray.csv"));
    EXPECT_FALSE(QDir(root + "/CompensatedData").exists());
    // Only the raw kind is left: 4 * 7 files.
    EXPECT_EQ(again.size(), 28u);
}

TEST_F(DropletLevelData, AChamberWithoutDropletsGivesHeaderOnlyFiles)
{
    // Two channels and two chambers, the first with three droplets and the second with none.
    auto dataSet = TestSupport::dataSetWithDropletCounts({0, 2}, {3, 0});
    const json tree = exportAndRead(*dataSet);
    ASSERT_FALSE(tree.is_null());
    std::size_t emptyFiles = 0;
    for (const auto& [name, rows] : tree.items()) {
        if (name.find("_C1_A2_") != std::string::npos) {
            EXPECT_EQ(rows.size(), 1u) << name;
            // Two coordinates, two channels and the index: the header follows the number of
            // channels even when there are no rows.
            EXPECT_EQ(rows[0].size(), 5u) << name;
            ++emptyFiles;
        }
    }
    // Both chambers have the same number of files, so the empty one must account for half. The
    // next line rules out an empty tree, for which 0 == 0 / 2 would hold too.
    EXPECT_EQ(emptyFiles, tree.size() / 2);
    EXPECT_GT(emptyFiles, 0u);
}

TEST_F(DropletLevelData, PopulationNamesStayInsideTheirFolderAndNeverOverwriteEachOther)
{
    ExportFixtureOptions options;
    // With the fixture's three populations these make six. "../x" would climb out of the folder if
    // used as it is, "A/B" would open a subfolder, and "A_B" equals what "A/B" becomes once its
    // slash is replaced.
    options.extraPopulations = {{QStringLiteral("../x"), {1}}, {QStringLiteral("A/B"), {3}}, {QStringLiteral("A_B"), {5}}};
    auto dataSet = TestSupport::exportFixture(options);
    const json tree = exportAndRead(*dataSet);
    ASSERT_FALSE(tree.is_null());
    // Two kinds, four chambers, and per chamber one file plus two for each of six populations:
    // 104. The tree has one entry per path, so an overwritten file would lower the count.
    EXPECT_EQ(tree.size(), 2u * 4u * (1u + 2u * 6u)) << "no file written over another";
    for (const auto& name : filesIn(tree)) {
        // rfind with start 0 can match only at the beginning, so this tests for a prefix.
        const bool inside = name.rfind("Exp1/droplet-level-data/RawData/", 0) == 0 ||
                            name.rfind("Exp1/droplet-level-data/CompensatedData/", 0) == 0;
        EXPECT_TRUE(inside) << name;
        // Exactly the three separators of the fixed path; a slash surviving from a population name
        // would be a fourth.
        EXPECT_EQ(std::count(name.begin(), name.end(), '/'), 3) << name;
    }
    int everyFile = 0;
    // Counts files whatever their extension, independently of the reader, so one that the CSV
    // reading passed over would make the numbers differ.
    QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++everyFile;
    }
    EXPECT_EQ(everyFile, static_cast<int>(tree.size())) << "nothing outside the two folders";
    // "A/B" and "A_B" share the file name part "A_B": the later one gets its number.
    const auto positivesOfAB = tree.at(fileOf("RawData", "C1_A1", "A_B_POS"));
    const auto positivesOfA_B = tree.at(fileOf("RawData", "C1_A1", "A_B_6_POS"));
    // "A/B" holds zone 3 and "A_B" zone 5, so equal contents would mean that both names led to the
    // same droplets. The 6 is the population's place in the list, counted from one.
    EXPECT_NE(positivesOfAB, positivesOfA_B);
}

// A droplet the reader kept without a value for one channel never ends the process.
TEST_F(DropletLevelData, AStoredDropletWithoutAChannelsValueIsRefusedWithItsChamber)
{
    std::vector<LibOrvid::Droplet> droplets(3);
    for (std::size_t d = 0; d < droplets.size(); ++d) {
        droplets[d].position = {static_cast<std::int32_t>(d), 0};
        droplets[d].fluorescence[0] = 100;
        // The middle droplet gets a value for channel 0 but none for channel 2. Its neighbours are
        // complete, so the refusal must come from looking at each droplet and not just the first.
        if (d != 1) {
            droplets[d].fluorescence[2] = 200;
        }
    }
    auto experiment = TestSupport::experimentWithChambers({0, 2}, 0);
    experiment.addChamber(TestSupport::ChamberBuilder({0, 2}).ids(L"C7", L"B2").droplets(droplets).build());
    auto dataSet = TestSupport::dataSetOf(std::move(experiment));
    QDir folder(dir.path());
    Exporter exporter(dataSet.get(), folder, false, false);
    // Caught by hand because the message matters, not only the type. If nothing is thrown, FAIL()
    // ends the test; another exception type passes this handler and GoogleTest reports it as a
    // failure.
    try {
        exporter.writeDropletLevelData();
        FAIL() << "exported";
    } catch (const LibUtils::RuntimeError& error) {
        const std::string message = error.what();
        // The chamber appears as its two ids joined by a dash, "C7-B2", and channel 2 is named
        // counting from one, as "channel 3".
        EXPECT_NE(message.find("C7-B2"), std::string::npos) << message;
        EXPECT_NE(message.find("channel 3"), std::string::npos) << message;
    }
}

} // namespace
} // namespace Vostra::LibOrvidQt::IO::Impl
