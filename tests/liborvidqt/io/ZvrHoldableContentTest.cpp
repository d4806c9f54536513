// Experiment files whose content reads but that the data model cannot hold: each is refused
// at reading with the cause after the path, and the experiment the data set holds stays.

#include "ZvrTestSupport.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/resource.h>

namespace {

using namespace Vostra::LibOrvidQt;

// One value for each of the channels 0, 2 and 4 that the fixture's experiment has by default, so a
// droplet with this map matches the experiment.
const std::map<quint64, quint64> allChannels{{0, 5}, {2, 6}, {4, 7}};

// A row of the refusal table: `content` edits a copy of the good file, and `cause` is the whole
// text expected after the path, compared exactly.
struct Unholdable {
    const char* name;
    std::function<void(ZvrFixture::File&)> content;
    std::wstring cause;
};

const Unholdable unholdable[] = {
    {"channel id beyond the instrument's", [](ZvrFixture::File& f) {
         // The droplet is replaced together with the channel list so that its keys agree with it,
         // which leaves the id 6 itself as the thing to refuse.
         f.channels = {0, 2, 6};
         f.chambers[0].droplets = {{1, 1, {{0, 5}, {2, 6}, {6, 7}}}};
     },
     L"Invalid channel id 6"},
    {"exposure times of fewer channels", [](ZvrFixture::File& f) { f.exposureChannels = {0, 2}; },
     L"Exposure times of other channels than the experiment"},
    {"exposure times of another channel", [](ZvrFixture::File& f) { f.exposureChannels = {0, 2, 3}; },
     L"Exposure times of other channels than the experiment"},
    {"threshold zoning of another channel", [](ZvrFixture::File& f) { f.thresholdZoning.channels = {0, 2, 5}; },
     L"The threshold zoning has other channels than the experiment"},
    {"current zoning of another channel", [](ZvrFixture::File& f) { f.currentChannels = {0, 2, 5}; },
     L"The zoning has other channels than the experiment"},
    {"current zoning of fewer channels", [](ZvrFixture::File& f) { f.currentChannels = {0, 2}; },
     L"The zoning has other channels than the experiment"},
    {"population zone at the zone count", [](ZvrFixture::File& f) {
         // The good file gives its second population zone 7 and is read, so 8 is the first number
         // past the end. The message counts populations from 1: index 1 of the list is population
         // 2.
         f.populations = 2;
         f.populationZones = {7, 8};
     },
     L"Invalid zone 8 of population 2"},
    // Beyond the 16-bit scale: the compensation could not even narrow it back.
    {"fluorescence near 2^64", [](ZvrFixture::File& f) {
         // The value is 2^64 - 63770. Cut to 16 bits it would become 1766, a believable reading,
         // so the check has to see the full 64-bit number, and the message quotes it unwrapped.
         f.chambers[0].droplets.push_back({5, 5, {{0, 5}, {2, 18446744073709487846ULL}, {4, 7}}});
     },
     L"Chamber C1-A1: droplet fluorescence 18446744073709487846 above 65535"},
    {"fluorescence just above the scale", [](ZvrFixture::File& f) {
         // One more than 65535, which the good file's second droplet holds on channel 0. The two
         // together fix the limit as inclusive.
         f.chambers[0].droplets.push_back({5, 5, {{0, 65536}, {2, 6}, {4, 7}}});
     },
     L"Chamber C1-A1: droplet fluorescence 65536 above 65535"},
};

// One data set lives through the whole table. `read()` is evaluated as the argument of
// `setExperiment()`, so when the reader throws, the data set is not called at all and must still
// show the good file.
TEST(ZvrHoldableContent, IsRefusedAtReadingWhileTheLoadedExperimentStays)
{
    ZvrFolder folder;
    ZvrFixture::File good;
    // The second droplet holds both ends of the scale, 65535 and 0, and must be readable. The two
    // droplets are also what the count of 2 in the loop refers to.
    good.chambers[0].droplets = {{1, 1, allChannels}, {3, 4, {{0, 65535}, {2, 6}, {4, 0}}}};
    good.populations = 2;
    good.populationZones = {0, 7};
    good.regulatoryJson = QStringLiteral(R"({"audit_trail":[{"timestamp":1,"username":"u","message":"opened"}]})");
    const QString goodPath = folder.write(QStringLiteral("good.zvr"), ZvrFixture::bytes(good));
    Data::ExperimentDataSet dataSet;
    dataSet.setExperiment(IO::ZvrFileReadWrite::read(goodPath));
    // `const auto` takes a copy, so the comparison in the loop does not follow the data set if its
    // experiment were replaced.
    const auto records = dataSet.experiment().regulatoryData();
    // Without records here, two empty optionals would compare equal in the loop and the last check
    // would prove nothing.
    ASSERT_TRUE(records.has_value());

    for (const auto& row : unholdable) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh copy, so the edits of one row do not add up with those of
        // the next.
        ZvrFixture::File file = good;
        row.content(file);
        const QString path = folder.write(QStringLiteral("bad.zvr"), ZvrFixture::bytes(file));
        try {
            dataSet.setExperiment(IO::ZvrFileReadWrite::read(path));
            // ADD_FAILURE does not return, unlike FAIL, so the state checks below and the
            // remaining rows still run.
            ADD_FAILURE() << "read and installed";
        } catch (const Vostra::LibUtils::RuntimeError& error) {
            EXPECT_EQ(error.wideMessage(), L"Unable to open file " + path.toStdWString() + L": " + row.cause);
        }
        EXPECT_EQ(dataSet.experimentPath(), goodPath.toStdWString());
        // ASSERT stops the test here because the next line asks for chamber 0.
        ASSERT_EQ(dataSet.chamberCount(), 1U);
        // The fluorescence rows carry three droplets and the channel id row one, so a count of 2
        // tells the good experiment from theirs.
        EXPECT_EQ(dataSet.chamberDropletCount(Vostra::LibOrvid::Index(0)), 2U);
        EXPECT_EQ(dataSet.populationCount(), 2U);
        EXPECT_TRUE(dataSet.experiment().regulatoryData() == records);
    }
}

// A polygon zoning listing the experiment's channels in another order holds the same zones:
// it is read in the experiment's order, and its zone classifies the droplets by the pair and
// polygon the file stores (the triangle (0, 0), (100, 0), (50, 80.5) over channels 0 and 2).
TEST(ZvrHoldableContent, PolygonsOverTheChannelsInAnotherOrderAreReadInTheExperimentsOrder)
{
    ZvrFixture::File file;
    file.currentPolygons = true;
    // The same set as the experiment's 0, 2, 4 but in another order, which is what separates this
    // file from the refused ones.
    file.polygonChannels = {4, 0, 2};
    file.polygonPair = {0, 2};
    // On channels (0, 2) the first droplet is (50, 20), below the apex at (50, 80.5), so inside.
    // The second is (90, 70), while the right edge at x = 90 is only 16.1 high, so outside. With
    // channel 4 mistaken for either axis, its 900 would put the first droplet outside.
    file.chambers[0].droplets = {{1, 1, {{0, 50}, {2, 20}, {4, 900}}}, {2, 2, {{0, 90}, {2, 70}, {4, 10}}}};
    ZvrFolder folder;
    const QString path = folder.write(QStringLiteral("order.zvr"), ZvrFixture::bytes(file));
    auto content = IO::ZvrFileReadWrite::read(path);
    const auto& zoning = content.experiment.zoning();
    ASSERT_TRUE(Zoning::isPolygons(zoning));
    EXPECT_EQ(Zoning::channels(zoning), (std::vector<std::size_t>{0, 2, 4}));
    const auto& polygons = boost::get<Zoning::Polygons>(zoning);
    ASSERT_EQ(polygons.channelPairCount(), 1U);
    EXPECT_EQ(polygons.channelPair(0), Zoning::ChannelPair(0, 2));
    const auto& droplets = content.experiment.chambers()[0]->droplets();
    EXPECT_TRUE(Zoning::isInZone(zoning, 0, 0, droplets[0]));
    EXPECT_FALSE(Zoning::isInZone(zoning, 0, 0, droplets[1]));
    Data::ExperimentDataSet dataSet;
    // The references taken from `content` above must not be used after this move.
    dataSet.setExperiment(std::move(content));
    EXPECT_EQ(dataSet.chamberCount(), 1U);
}

// A droplet of other channels than the experiment is held as it is, and the exclusion filter
// keeps it out of the pipelines.
TEST(ZvrHoldableContent, DropletsOfOtherChannelsAreKeptAndRemovedByTheExclusionFilter)
{
    // `kept` is the fluorescence expected of the second droplet after reading, with its channel
    // keys unchanged.
    struct Case {
        const char* name;
        std::function<void(ZvrFixture::File&)> content;
        Vostra::LibOrvid::FluorescenceMap kept;
    };
    // In each case the chamber ends up with two droplets, a complete one at index 0 and the odd
    // one at index 1, which the checks below rely on.
    const Case cases[] = {
        {"droplet of fewer channels", [](ZvrFixture::File& f) { f.chambers[0].droplets.push_back({2, 2, {{0, 5}, {2, 6}}}); },
         {{0, 5}, {2, 6}}},
        {"droplet without fluorescence", [](ZvrFixture::File& f) { f.chambers[0].droplets.push_back({2, 2, {}}); }, {}},
        {"droplet of an old file left on the old numbering",
         [](ZvrFixture::File& f) {
             // Below format 20 the channels {0, 1, 2} are read as {0, 2, 4}. The second droplet
             // lacks channel 2, so it is expected with its old keys 0 and 1, and 1 is then no
             // channel of the experiment.
             f.version = 19;
             f.channels = {0, 1, 2};
             f.chambers[0].droplets = {{1, 1, {{0, 5}, {1, 6}, {2, 7}}}, {2, 2, {{0, 5}, {1, 6}}}};
         },
         {{0, 5}, {1, 6}}},
    };
    ZvrFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZvrFixture::File file;
        file.chambers[0].droplets = {{1, 1, allChannels}};
        c.content(file);
        const QString path = folder.write(QStringLiteral("kept.zvr"), ZvrFixture::bytes(file));
        auto content = IO::ZvrFileReadWrite::read(path);
        const auto& droplets = content.experiment.chambers()[0]->droplets();
        ASSERT_EQ(droplets.size(), 2U);
        EXPECT_EQ(droplets[1].fluorescence, c.kept);
        Data::ExperimentDataSet dataSet;
        dataSet.setExperiment(std::move(content));
        // Only the second of the two droplets is counted as removed; the complete one stays.
        EXPECT_EQ(dataSet.pipelines().removedDropletCount(0), 1);
    }
}

// On Linux `ru_maxrss` is in KiB and is the highest value of the process so far. It does not fall
// when memory is freed, so a difference shows growth beyond the earlier peak.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 5,000 channels x 20,000 chambers would be 800 MB of thresholds: the count is held against
// the bytes left before anything is built.
TEST(ZvrDeclaredSizes, AThresholdZoningLargerThanTheFileIsRefusedBeforeItIsBuilt)
{
    ZvrFolder folder;
    ZvrFixture::File file;
    for (qint64 channel = 0; channel < 5000; ++channel) {
        file.thresholdZoning.channels.push_back(channel);
    }
    // Only the declared count is raised. The file stays under 130 KiB, far too small for 5,000 x
    // 20,000 = 100 million thresholds.
    file.thresholdZoning.declaredChambers = 20000;
    file.currentChannels = {0, 2, 4};
    const QByteArray bytes = ZvrFixture::bytes(file);
    ASSERT_LT(bytes.size(), 130 * 1024);
    const QString path = folder.write(QStringLiteral("zoning.zvr"), bytes);
    // Taken after the file's bytes are built, so that their memory is not charged to the reader.
    const long before = peakResidentKiB();
    EXPECT_EQ(readError(path), L"Unable to open file " + path.toStdWString() +
                                   L": threshold zoning chamber count 20000 exceeds the data left in the file");
    EXPECT_LT(peakResidentKiB() - before, 100 * 1024);
}

} // namespace
