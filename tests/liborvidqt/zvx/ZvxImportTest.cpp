// Importing reader archives: chambers, droplets, images, poolings, defaults and refusals.

#include "liborvidqt/io/zvx/ChamberResults.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "libutils/RuntimeError.h"
#include "testsupport/LogCapture.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <sstream>

#include <sys/stat.h>

using namespace Vostra::LibOrvidQt::IO;
using namespace Vostra::TestSupport::Zvx;
using Vostra::LibOrvid::Droplet;
using Vostra::LibUtils::RuntimeError;

namespace {

Droplet droplet(int x, int y, Vostra::LibOrvid::FluorescenceMap fluorescence)
{
    Droplet d;
    d.position = Vostra::LibUtils::Point<std::int32_t, 2>(x, y);
    d.fluorescence = std::move(fluorescence);
    return d;
}

// Makes four droplets at (0,0), (1,2), (2,4) and (3,6); the first two are low (100) and the last
// two high (5000) in each channel. The sample id is derived from the label, so label A1 gets SA1,
// which shows up in folder names and display names.
ChamberEntries chamber(const std::string& chip, const std::string& label, std::vector<std::size_t> channels, int level)
{
    ChamberEntries entries;
    entries.chip = chip;
    entries.label = label;
    entries.sampleId = "S" + label;
    entries.channels = std::move(channels);
    entries.imageLevel = level;
    for (int i = 0; i < 4; ++i) {
        Vostra::LibOrvid::FluorescenceMap fluorescence;
        for (const auto c : entries.channels) {
            fluorescence[c] = static_cast<std::uint64_t>(i < 2 ? 100 : 5000);
        }
        entries.droplets.push_back(droplet(i, 2 * i, fluorescence));
    }
    return entries;
}

class ImportTest : public ::testing::Test {
protected:
    // Uses EXPECT_TRUE because ASSERT_TRUE cannot stand in a function that returns a value. A
    // failed write therefore still returns the path, and the import that follows fails as well.
    // Writing twice under one name replaces the file.
    QString write(const ZvxArchiveBuilder& builder, const QString& name = QStringLiteral("run.2022.zvx"))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(builder.write(path));
        return path;
    }

    // Two chambers of chip "CHIP" (position 1), channels 0 and 2.
    ZvxArchiveBuilder twoChambers()
    {
        ZvxArchiveBuilder builder;
        builder.addCurrentForms({0, 2})
            .addChip("CHIP", 1)
            .addChamber(chamber("CHIP", "A1", {0, 2}, 10))
            .addChamber(chamber("CHIP", "B1", {0, 2}, 50));
        return builder;
    }

    // Catches any std::exception and gives back its message, so the type is not checked here. A
    // call that returns gives "no failure", which matches none of the expected messages.
    template <class Call> std::string failure(Call&& call)
    {
        try {
            call();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no failure";
    }

    // Each test gets its own fixture object and so its own folder, which is removed with its files
    // when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ImportTest, AnArchiveOfTwoChambersImportsWithDefaults)
{
    const auto content = importZvxArchive(write(twoChambers()));
    const auto& experiment = content.experiment;
    // Just the last suffix is cut off: run.2022.zvx gives run.2022.
    EXPECT_EQ(experiment.name(), L"run.2022");
    EXPECT_EQ(experiment.comment(), L"run comment");
    EXPECT_EQ(experiment.channelIds(), (std::vector<std::size_t>{0, 2}));
    ASSERT_EQ(experiment.chamberCount(), 2u);
    const auto& a1 = *experiment.chambers()[0];
    EXPECT_EQ(a1.displayName(), L"CHIP-A1_SA1");
    EXPECT_EQ(a1.fullId(), L"CHIP-A1");
    EXPECT_EQ(a1.dropletCount(), 4u);
    EXPECT_EQ(a1.droplets()[3].position[1], 6);
    EXPECT_EQ(a1.details().chipPositionNo, 1u);
    EXPECT_EQ(a1.details().softwareVersionNumber, (Vostra::LibUtils::VostraVersion{0, 0, 0, 3}));
    ASSERT_TRUE(a1.details().chipType);
    EXPECT_EQ(a1.quality().generalFlag, L"Green");
    ASSERT_TRUE(a1.hasImage(2));
    // The grey value of a built image is the level of the chamber plus the channel number: 10 + 0
    // here and 10 + 2 for channel 2. A mix-up of channels or chambers thus shows in a single
    // pixel.
    EXPECT_EQ(qGray(a1.image(0).pixel(0, 0)), 10);
    EXPECT_EQ(qGray(a1.image(2).pixel(0, 0)), 12);
    EXPECT_EQ(qGray(experiment.chambers()[1]->image(0).pixel(0, 0)), 50);
    EXPECT_EQ(experiment.config().channels.at(2).name, "Chan2-Dye2");
    EXPECT_EQ(experiment.config().m_reference_channel, 1u);
    EXPECT_TRUE(experiment.recordUid().isEmpty());

    EXPECT_TRUE(content.compensation.name.empty());
    EXPECT_EQ(content.exclusionPolygons.size(), 2u);
    ASSERT_EQ(experiment.populationCount(), 2u);
    // One population is made for each channel, in channel order. The index counts the channels
    // that are present, so index 1 is channel 2. Its zones 2 and 3 are the two-bit numbers with
    // the higher bit set, which also follows that index and not the channel number.
    EXPECT_EQ(experiment.population(Vostra::LibOrvidQt::Population::Index(0)).name, QStringLiteral("Blue Channel"));
    EXPECT_EQ(experiment.population(Vostra::LibOrvidQt::Population::Index(1)).name, QStringLiteral("Green Channel"));
    EXPECT_EQ(experiment.population(Vostra::LibOrvidQt::Population::Index(1)).zones,
              (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(experiment.population(Vostra::LibOrvidQt::Population::Index(0)).color, QColor("#FF2f39c0"));
    // Unpooled chambers get a group each.
    EXPECT_EQ(experiment.chambers()[1]->position(), 1u);
}

TEST_F(ImportTest, LegacyThreeChannelArchiveIsRenumbered)
{
    ZvxArchiveBuilder builder;
    builder.add(QStringLiteral("ExperimentForm.xml"),
                experimentFormXml(FormVersion::One, {{1, "FAM", "T1", "#FF0000FF"}, {2, "HEX", "T2", "#FF00FF00"},
                                                     {3, "ROX", "T3", "#FFFF0000"}}))
        .add(QStringLiteral("ScanningForm.xml"), scanningFormXml(FormVersion::One, {{7, 10}, {6, 20}, {5, 30}}))
        .add(QStringLiteral("config.yaml"), std::string("m_reference_channel: 2\n"))
        .addChip("C", 1);
    // The legacy chamber is built entry by entry, because here the forms, the droplet keys and the
    // image numbers all have to use the old numbering.
    const std::string sample = "S1";
    builder.add(QStringLiteral("C\\A1_S1\\ChamberForm.xml"),
                chamberFormXml(FormVersion::One, {{1}, {2}, {3}}, &sample, nullptr));
    builder.add(QStringLiteral("C\\A1_S1\\AnalysisResults.xml"), displayResultsXml());
    builder.add(QStringLiteral("C\\A1_S1\\AnalysisResults.json"),
                std::string(R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"0":5,"1":6,"2":7}},)"
                            R"({"x":3.9,"y":-4,"fluo":{"0":415.9,"1":8,"2":1}}]}})"));
    // Legacy images are numbered 1, 2, 3 for the channels 0, 2, 4.
    for (int n = 1; n <= 3; ++n) {
        // Image n belongs to channel 2(n - 1) and has the grey value 20n, so image 3 is found
        // later as channel 4 with the grey value 60.
        builder.add(QStringLiteral("C\\A1_S1\\C_A1_S1_%1.png").arg(n), greyPng(2, 2, 20 * n));
    }
    const auto content = importZvxArchive(write(builder));
    const auto& experiment = content.experiment;
    EXPECT_EQ(experiment.channelIds(), (std::vector<std::size_t>{0, 2, 4}));
    EXPECT_EQ(experiment.channels().at(4).name, L"Red");
    EXPECT_EQ(experiment.channels().at(2).color, L"#67B32E");
    EXPECT_EQ(experiment.scanningParameters().exposureTimes.at(4), 30u);
    // The reference channel in the configuration is also in the old numbering: the 2 written above
    // is the third channel and becomes 4.
    EXPECT_EQ(experiment.config().m_reference_channel, 4u);
    EXPECT_EQ(experiment.config().name, L"config.yaml");
    const auto& droplets = experiment.chambers()[0]->droplets();
    ASSERT_EQ(droplets.size(), 2u);
    // The keys 0, 1 and 2 of the results become 0, 2 and 4 and keep their values.
    EXPECT_EQ(droplets[0].fluorescence, (Vostra::LibOrvid::FluorescenceMap{{0, 5}, {2, 6}, {4, 7}}));
    // Fractions are cut off and not rounded: the value 415.9 becomes 415, and the position 3.9
    // becomes 3.
    EXPECT_EQ(droplets[1].fluorescence, (Vostra::LibOrvid::FluorescenceMap{{0, 415}, {2, 8}, {4, 1}}));
    EXPECT_EQ(droplets[1].position[0], 3);
    EXPECT_EQ(droplets[1].position[1], -4);
    EXPECT_EQ(qGray(experiment.chambers()[0]->image(4).pixel(0, 0)), 60);
    // The compensation has one channel for each one present, three in all, and none for the gaps 1
    // and 3.
    EXPECT_EQ(content.compensation.compensation.channelCount(), 3u);
}

TEST_F(ImportTest, ChambersComeInChipOrderWithPoolingsByLabel)
{
    // The chips and their chambers are added against the order of the chip positions, so the
    // expected order can come from the positions alone: chipY is at 1 and chipX at 2.
    ZvxArchiveBuilder builder;
    builder.addCurrentForms({0})
        .addChip("chipX", 2)
        .addChip("chipY", 1)
        .addChamber(chamber("chipX", "A1", {0}, 1))
        .addChamber(chamber("chipY", "B1", {0}, 2))
        .addChamber(chamber("chipY", "C1", {0}, 3))
        .add(QStringLiteral("ExperimentDetails.xml"),
             experimentDetailsXml(completeDetailsElements(), {{"A1", "Z9"}, {"B1", "B1"}, {"A1", "B1"}}));
    const auto content = importZvxArchive(write(builder));
    const auto& experiment = content.experiment;
    std::vector<std::wstring> order;
    for (const auto& c : experiment.chambers()) {
        order.push_back(c->fullId());
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"chipY-B1", L"chipY-C1", L"chipX-A1"}));
    // [A1, Z9] and [B1, B1] name fewer than two chambers; [A1, B1] pools chambers 2 and 0.
    ASSERT_EQ(experiment.poolingCount(), 1u);
    // The pooling takes group 0, and the place within it follows the order of the labels in the
    // pooling, not that of the chambers: A1 is first although its chamber is the last one. C1 is
    // in no pooling and gets the next group, 1.
    EXPECT_EQ(experiment.chambers()[2]->position(), 0u);
    EXPECT_EQ(experiment.chambers()[2]->subPosition(), 0u);
    EXPECT_EQ(experiment.chambers()[0]->position(), 0u);
    EXPECT_EQ(experiment.chambers()[0]->subPosition(), 1u);
    EXPECT_EQ(experiment.chambers()[1]->position(), 1u);
    EXPECT_EQ(experiment.chambers()[1]->subPosition(), 0u);
    EXPECT_EQ(experiment.chambers()[0]->details().experimentId, L"EXP-1");
    EXPECT_EQ(experiment.chambers()[2]->details().chipPositionNo, 2u);
}

TEST_F(ImportTest, DetailsWithoutTimestampWarnOnceAndTheImportGoesOn)
{
    LogCapture log;
    auto elements = completeDetailsElements();
    // Index 5 is the Timestamp element. Erasing another one would test something else, so the
    // index has to follow any change in the list of elements.
    elements.erase(elements.begin() + 5);
    auto builder = twoChambers();
    builder.add(QStringLiteral("ExperimentDetails.xml"), experimentDetailsXml(elements));
    const auto content = importZvxArchive(write(builder));
    const auto& details = content.experiment.chambers()[0]->details();
    EXPECT_EQ(details.experimentId, L"EXP-1");
    EXPECT_EQ(details.userName, L"");
    // Both chambers carry the details, but the form is reported once for the import and not once
    // for each chamber.
    EXPECT_EQ(log.count(L"Unable to parse experiment details"), 1u);
}

TEST_F(ImportTest, FailuresStopTheImport)
{
    struct Case {
        const char* what;
        std::function<void(ZvxArchiveBuilder&)> spoil;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"chamber with other channels",
         [](ZvxArchiveBuilder& b) {
             // The experiment has the channels 0 and 2, so the additional channel 4 makes this
             // chamber incompatible. The message begins with the entry at fault, whose folder SC1
             // comes from the derived sample id.
             b.addChamber(chamber("CHIP", "C1", {0, 2, 4}, 1));
         },
         "CHIP\\C1_SC1\\ChamberForm.xml: Chamber datas incompatible with experiment: "},
        {"malformed records",
         [](ZvxArchiveBuilder& b) { b.add(QStringLiteral("RegulatoryData.json"), std::string("{")); },
         "Unable to load zvx file"},
        {"unreadable zva", [](ZvxArchiveBuilder& b) { b.add(QStringLiteral("a.zva"), std::string("{}")); },
         "Unable to load zva file"},
        {"missing chamber form",
         [](ZvxArchiveBuilder& b) {
             // The results entry alone makes the folder count as a chamber. Its missing form is
             // then an error; the folder is not passed over.
             b.add(QStringLiteral("CHIP\\D1_S\\AnalysisResults.json"), std::string(R"({"data":{"droplets":[]}})"));
         },
         "Missing archive entry CHIP\\D1_S\\ChamberForm.xml"},
        {"results outside a chamber folder",
         [](ZvxArchiveBuilder& b) {
             // Without a backslash in its name the entry has no folder from which chip and label
             // could be taken.
             b.add(QStringLiteral("AnalysisResults.json"), std::string(R"({"data":{"droplets":[]}})"));
         },
         "Analysis results outside a chamber folder: AnalysisResults.json"},
    };
    for (const auto& c : cases) {
        // Each case spoils a new builder, so the faults do not pile up and each message belongs to
        // one fault.
        auto builder = twoChambers();
        c.spoil(builder);
        const auto message = failure([&] { importZvxArchive(write(builder, QStringLiteral("bad.zvx"))); });
        // Just the start is compared, because what follows can depend on the details of the fault.
        // The whole message is added to the output for a failing case.
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << c.what << ": " << message;
    }
    ZvxArchiveBuilder withoutScanning;
    withoutScanning.add(QStringLiteral("ExperimentForm.xml"), experimentFormXml(FormVersion::Two, currentFluorophores({0})));
    EXPECT_EQ(failure([&] { importZvxArchive(write(withoutScanning)); }), "Missing archive entry ScanningForm.xml");
    EXPECT_EQ(failure([&] { importZvxArchive(m_dir.filePath(QStringLiteral("none.zvx"))); }).rfind("Unable to open file", 0),
              0u);
}

TEST_F(ImportTest, AFifoNamedLikeAnArchiveIsRefusedAtOnce)
{
    // Opening a FIFO for reading normally blocks until a writer opens it, and this test never
    // starts one. The file type must therefore be checked before the file is opened.
    const QString fifo = m_dir.filePath(QStringLiteral("x.zvx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failure([&] { importZvxArchive(fifo); }), "Unable to open file " + fifo.toStdString() + ": not a regular file");
    // The chamber look-up of a re-analysis opens no FIFO either: no such chamber, at once.
    EXPECT_FALSE(findChamberInArchive(fifo, L"CHIP-A1_x"));
    // The clock covers both calls. It catches a short wait; an open that blocks would hang the
    // test before reaching this line.
    EXPECT_LT(clock.elapsed(), 100);
}

// The compensation has one row per scanned channel and is applied to the droplets' channels:
// an archive whose scanning form lists other channels fails before any chamber is read.
TEST_F(ImportTest, AScanningFormOfOtherChannelsThanTheExperimentFormFails)
{
    // The lists have one channel too many, one too few, and the right count with a wrong channel.
    // The last, {0, 4} against {0, 2}, shows that comparing the counts is not enough.
    const std::vector<std::vector<std::size_t>> scannedChannels{{0, 2, 4}, {0}, {0, 4}};
    for (const auto& scanned : scannedChannels) {
        ZvxArchiveBuilder builder;
        builder.add(QStringLiteral("ExperimentForm.xml"), experimentFormXml(FormVersion::Two, currentFluorophores({0, 2})))
            .add(QStringLiteral("ScanningForm.xml"), scanningFormXml(FormVersion::Two, currentScanChannels(scanned)))
            .addChip("CHIP", 1)
            .addChamber(chamber("CHIP", "A1", {0, 2}, 10));
        EXPECT_EQ(failure([&] { importZvxArchive(write(builder)); }), "Scanning form channels incompatible with experiment")
            << scanned.size() << " scanned channels";
    }
}

TEST(AnalysisResultsJson, DropletsAndArtifacts)
{
    struct Case {
        const char* json;
        // Holds a part of the expected message, which is searched anywhere in the text, since the
        // JSON library puts its own prefix before some of them.
        const char* failure; // nullptr: reads
    };
    const std::vector<Case> cases{
        {R"({"data":{"droplets":[]}})", nullptr},
        {R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"01":3,"1":4}}]}})", nullptr},
        {R"({"data":{"droplets":[{"x":4294967296,"y":2,"fluo":null}]}})", "out of range"},
        {R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"0":-1}}]}})", "out of range"},
        {R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"a":1}}]}})", "invalid stoul argument"},
        {R"({"data":{"droplets":[{"x":1,"y":2}]}})", "key 'fluo' not found"},
        {R"({"data":{"version":-1,"droplets":[{"x":1,"y":2,"fluo":null}]}})", "negative version"},
        {R"({"data":{"droplets":[{"x":"1","y":2,"fluo":null}]}})", "type must be number"},
        {R"({"data":{"droplets":[], "artifacts":[{"x":-1,"y":2}]}})", "out of range"},
        {R"({"droplets":[]})", "key 'data' not found"},
    };
    for (const auto& c : cases) {
        std::string message;
        try {
            // The artefacts are read first, so their failure hides one in the droplets. Both calls
            // must succeed for a case without an expected failure.
            readDropletArtifacts(std::string(c.json));
            readDropletData(std::string(c.json));
        } catch (const std::exception& error) {
            message = error.what();
        }
        if (c.failure) {
            EXPECT_NE(message.find(c.failure), std::string::npos) << c.json << ": " << message;
        } else {
            EXPECT_EQ(message, "") << c.json;
        }
    }
    // Without a version the two keys 0 and 1 stay as they are; the renumbering to 0, 2 and 4
    // belongs to droplets with three values. A fluo of null is allowed and gives an empty map,
    // while a missing fluo is an error.
    const auto legacy = readDropletData(
        std::string(R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"0":1,"1":2}},{"x":1,"y":2,"fluo":null}]}})"));
    EXPECT_EQ(legacy[0].fluorescence, (Vostra::LibOrvid::FluorescenceMap{{0, 1}, {1, 2}}));
    EXPECT_TRUE(legacy[1].fluorescence.empty());
    // "01" and "1" both convert to channel 1, and the value of "1" is kept. In version 2 three
    // keys are not spread either, so key 2 stays channel 2.
    const auto droplets = readDropletData(std::string(R"({"data":{"version":2,"droplets":[{"x":1,"y":2,"fluo":{"01":3,"1":4,"2":5}}]}})"));
    EXPECT_EQ(droplets[0].fluorescence, (Vostra::LibOrvid::FluorescenceMap{{1, 4}, {2, 5}}));
    const auto artifacts = readDropletArtifacts(std::string(R"({"data":{"droplets":[],"artifacts":[{"x":3,"y":4}]}})"));
    EXPECT_EQ(artifacts, (Vostra::LibOrvidQt::Data::ArtifactPositions{{3, 4}}));
}

TEST(ChamberNames, SplitIntoChipLabelAndComment)
{
    EXPECT_EQ(splitChamberName(L"CHIP-7-B12"), (std::vector<std::wstring>{L"CHIP-7", L"B12", L""}));
    // The chip name may contain hyphens and the comment may look like a label. The label is the
    // one before the underscore, so the A1 at the end stays part of the comment.
    EXPECT_EQ(splitChamberName(L"CHIP-7-B12_ctrl-A1"), (std::vector<std::wstring>{L"CHIP-7", L"B12", L"ctrl-A1"}));
    // A name that does not fit gives an empty vector, not three empty texts, so callers have to
    // check it before they index. The next line shows that letters directly after the label do not
    // fit either.
    EXPECT_TRUE(splitChamberName(L"CHIP-X9").empty());
    EXPECT_TRUE(splitChamberName(L"CHIP-A1x").empty());
}

TEST_F(ImportTest, ChambersAreFoundByTheirFirstRawImage)
{
    const std::string sample = "S1";
    const std::string x = "x";
    ZvxArchiveBuilder builder;
    builder.add(QStringLiteral("CHIP\\A1_S1\\img_1.tif"), std::string("tif"))
        .add(QStringLiteral("CHIP\\A1_S1\\ChamberForm.xml"),
             chamberFormXml(FormVersion::Two, currentChamberChannels({0}), &sample, &x))
        .add(QStringLiteral("CHIP\\B1_S1\\img_2.tif"), std::string("tif"));
    const auto path = write(builder);
    EXPECT_TRUE(findChamberInArchive(path, L"CHIP-A1_x"));
    // The comment in the name must equal the one in the form. Another comment fails, and so does
    // leaving it out while the form has one.
    EXPECT_FALSE(findChamberInArchive(path, L"CHIP-A1_y"));
    EXPECT_FALSE(findChamberInArchive(path, L"CHIP-A1"));
    // B1 has just an image with the number 2, so the look-up does not find it.
    EXPECT_FALSE(findChamberInArchive(path, L"CHIP-B1"));
    EXPECT_FALSE(findChamberInArchive(path, L"no chamber"));
    // A missing file means that no such chamber is found. The import throws for the same file.
    EXPECT_FALSE(findChamberInArchive(m_dir.filePath(QStringLiteral("missing.zvx")), L"CHIP-A1_x"));
}

namespace {

// BadJson puts an unreadable results entry before the good one, NoDisplayResults leaves out
// AnalysisResults.xml, and the last value does both in one chamber, to show which of the two is
// reported.
enum class Fault { None, BadJson, NoDisplayResults, BadJsonAndNoDisplayResults };

// Forty chambers of one channel on two chips listed in reverse chip order: chamber i (in chip
// order) has i + 1 droplets at x = i, an image of level i and the fault given for it.
ZvxArchiveBuilder manyChambers(const std::map<int, Fault>& faults = {})
{
    ZvxArchiveBuilder builder;
    builder.addCurrentForms({0}).addChip("CHIP2", 2).addChip("CHIP1", 1);
    for (int listed = 0; listed < 40; ++listed) {
        // Adds the chambers 20 to 39 first and then 0 to 19, so CHIP2 comes before CHIP1 in the
        // archive although its position is higher.
        const int i = (listed + 20) % 40;
        // The label counts through eight letters before the number rises: 3 gives D1, 8 gives A2
        // and 38 gives G5. This order is not alphabetical, since B1 (1) comes before A2 (8), so
        // sorting by label would break the expected order.
        ChamberEntries entries = chamber(i < 20 ? "CHIP1" : "CHIP2", std::string(1, static_cast<char>('A' + i % 8)) +
                                                                         std::to_string(i / 8 + 1),
                                         {0}, i);
        entries.sampleId = "S" + std::to_string(i);
        // Replaces the four standard droplets. Both the count and the x position now identify the
        // chamber, so droplets assigned to the wrong chamber are noticed.
        entries.droplets.assign(static_cast<std::size_t>(i + 1), droplet(i, 0, {{0, 7}}));
        const auto fault = faults.count(i) ? faults.at(i) : Fault::None;
        // Must be the same folder name that addChamber makes from chip, label and sample id.
        // Otherwise the bad entry would form a chamber of its own.
        const QString folder = QString::fromStdString(entries.chip + "\\" + entries.label + "_" + entries.sampleId + "\\");
        if (fault == Fault::BadJson || fault == Fault::BadJsonAndNoDisplayResults) {
            // The first of two entries with one name is the one read.
            builder.add(folder + "AnalysisResults.json", std::string("{"));
        }
        if (fault == Fault::NoDisplayResults || fault == Fault::BadJsonAndNoDisplayResults) {
            // The entries are added by hand because addChamber would also write
            // AnalysisResults.xml. For the double fault the good results come second and are not
            // read.
            builder.add(folder + "ChamberForm.xml",
                        chamberFormXml(FormVersion::Two, currentChamberChannels({0}), &entries.sampleId, nullptr));
            builder.add(folder + "AnalysisResults.json", analysisResultsJson(entries.droplets));
        } else {
            builder.addChamber(entries);
        }
    }
    return builder;
}

} // namespace

TEST_F(ImportTest, ManyChambersKeepTheirOrderDropletsAndImages)
{
    const auto content = importZvxArchive(write(manyChambers()));
    const auto& chambers = content.experiment.chambers();
    // Stops the test on a wrong count, because the loop below indexes up to 39 without a check.
    ASSERT_EQ(chambers.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        const auto& chamber = *chambers[static_cast<std::size_t>(i)];
        EXPECT_EQ(chamber.sampleName(), L"S" + std::to_wstring(i));
        ASSERT_EQ(chamber.dropletCount(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(chamber.droplets().back().position[0], i);
        // With channel 0 the grey value is the level alone, which is the chamber's number.
        EXPECT_EQ(qGray(chamber.image(0).pixel(0, 0)), i);
        EXPECT_EQ(chamber.details().chipPositionNo, i < 20 ? 1u : 2u);
    }
}

TEST_F(ImportTest, TheFirstFaultyChamberInChipOrderGivesTheFailure)
{
    // The names follow from the numbering: chamber 3 is D1 with the sample S3 on CHIP1, and
    // chamber 38 is G5 with S38 on CHIP2. A change to the labels in manyChambers has to be
    // repeated here.
    const std::string missingD1 = "Missing archive entry CHIP1\\D1_S3\\AnalysisResults.xml";
    const std::string missingG5 = "Missing archive entry CHIP2\\G5_S38\\AnalysisResults.xml";
    struct Case {
        std::map<int, Fault> faults;
        std::string expected; // the start of the message
    };
    // With two faulty chambers the lower number has to win whatever the kind of fault. The first
    // two cases swap the kinds, and as CHIP2 is stored first, neither the kind nor the place in
    // the archive can decide.
    const std::vector<Case> cases{
        {{{3, Fault::BadJson}, {30, Fault::NoDisplayResults}},
         "CHIP1\\D1_S3\\AnalysisResults.json: [json.exception.parse_error"},
        {{{3, Fault::NoDisplayResults}, {30, Fault::BadJson}}, missingD1},
        // Within a chamber its results form is read before its droplets are parsed.
        {{{3, Fault::BadJsonAndNoDisplayResults}}, missingD1},
        {{{38, Fault::NoDisplayResults}, {39, Fault::BadJson}}, missingG5},
        {{{39, Fault::BadJson}}, "CHIP2\\H5_S39\\AnalysisResults.json: [json.exception.parse_error"},
    };
    for (const auto& c : cases) {
        const auto message = failure([&] { importZvxArchive(write(manyChambers(c.faults), QStringLiteral("bad.zvx"))); });
        EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
    }
}

TEST(AnalysisResultsJson, TheOnePassReaderAgreesWithTheDocumentReaders)
{
    // Usual texts, read in one pass, and texts of every other form, which the document
    // readers decide: each must give the same droplets, artefacts or failure either way.
    const std::vector<std::string> texts{
        R"({"data":{"version":2,"droplets":[{"x":1,"y":2,"fluo":{"0":3,"2":4}}],"artifacts":[{"x":5,"y":6}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"2":1,"0":5,"1":7}},{"x":0,"y":0,"fluo":{"0":1}}],"version":1}})",
        R"({"data":{"droplets":[{"fluo":{"1":2},"y":-3,"x":4.7}],"version":1.9}})",
        R"({"meta":{"a":[1,{"b":2}]},"data":{"extra":[[],{}],"droplets":[{"x":1,"id":{"q":[1]},"y":2,"fluo":null}],)"
        R"("artifacts":[{"r":"s","x":1,"y":1}]},"more":null})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"1":4,"01":3}},{"x":1,"y":2,"fluo":{}}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{" 7":1,"3x":2,"1234567890":3}}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"4294967296":2}}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"a":2}}]}})",
        R"({"data":{"droplets":[{"x":"a","y":1e20,"fluo":null}]}})",
        R"({"data":{"droplets":[{"x":1,"y":1e20,"fluo":null}]}})",
        R"({"data":{"droplets":[{"x":true,"y":2147483648,"fluo":null}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"0":-1}}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"0":1.5e30,"1":"a"}}]}})",
        R"({"data":{"droplets":[{"x":"a","y":2,"fluo":null}],"artifacts":[{"x":-1,"y":0}]}})",
        R"({"data":{"version":-1,"droplets":[{"x":1,"y":2,"fluo":null}]}})",
        R"({"data":{"version":-1,"droplets":[]}})",
        R"({"data":{"version":"2","droplets":[]}})",
        // Members met twice: the document keeps the later one.
        R"({"data":{"droplets":[{"x":"bad","x":1,"y":2,"fluo":null}]}})",
        R"({"data":{"droplets":"no"},"data":{"droplets":[]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"1":5,"1":6}}]}})",
        R"({"data":{"version":-1,"version":1,"droplets":[{"x":1,"y":2,"fluo":{"0":1,"1":1,"2":1}}]}})",
        // Missing members and members of other kinds.
        R"({"data":{"droplets":[{"y":2,"fluo":null}]}})",
        R"({"data":{"droplets":[{"x":"a","fluo":null}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2}]}})",
        R"({"data":{"artifacts":[{"x":1}],"droplets":[]}})",
        R"({"data":{"version":1}})",
        R"({"droplets":[]})",
        R"({"data":[]})",
        R"({"data":{"droplets":{}}})",
        R"({"data":{"droplets":[1]}})",
        R"({"data":{"droplets":[{"x":[1],"y":2,"fluo":null}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":[]}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":5}]}})",
        R"({"data":{"droplets":[{"x":1,"y":2,"fluo":{"0":{"v":1}}}]}})",
        R"({"data":{"droplets":[],"artifacts":null}})",
        R"({"data":{"version":{},"droplets":[]}})",
        R"([{"data":{"droplets":[]}}])",
        // Syntax.
        R"({"data":{"droplets":[}})",
        R"({"data":{"droplets":[]}} x)",
        R"(/* c */ {"data":{"droplets":[]}})",
        "",
    };
    // Turns a result into one text, so that a success and a failure can be compared alike.
    // Artefacts are written as a, droplets as d with their channel values. The message of an
    // exception is part of the text, so both ways have to fail with the same words.
    const auto outcome = [](auto&& read) {
        try {
            const auto data = read();
            std::ostringstream text;
            for (const auto& [x, y] : data.artifacts) {
                text << "a" << x << "," << y << ";";
            }
            for (const auto& d : data.droplets) {
                text << "d" << d.position[0] << "," << d.position[1];
                for (const auto& [channel, value] : d.fluorescence) {
                    text << " " << channel << ":" << value;
                }
                text << ";";
            }
            return text.str();
        } catch (const std::exception& error) {
            return std::string("failure: ") + error.what();
        }
    };
    // The check after the loop takes texts[1] by its index, so new texts belong behind the second
    // one.
    for (const auto& text : texts) {
        const QByteArray bytes = QByteArray::fromStdString(text);
        const auto byDocument = outcome([&] {
            const auto document = parseAnalysisResults(bytes);
            // Artefacts are read before droplets, which settles the message when both are bad. For
            // the text with x "a" in a droplet and x -1 in an artefact, the failure of the
            // artefact is the one expected from the one-pass reader too.
            auto artifacts = readDropletArtifacts(document);
            return ChamberDropletData{std::move(artifacts), readDropletData(document)};
        });
        // Agreement alone would also hold if both ways were wrong in the same manner, which is why
        // one result is compared with a fixed text afterwards.
        EXPECT_EQ(outcome([&] { return readChamberDropletData(bytes); }), byDocument) << text;
    }
    // The usual text of a droplet, worked out by hand.
    EXPECT_EQ(outcome([&] { return readChamberDropletData(QByteArray::fromStdString(texts[1])); }),
              "d1,2 0:5 2:7 4:1;d0,0 0:1;");
}
