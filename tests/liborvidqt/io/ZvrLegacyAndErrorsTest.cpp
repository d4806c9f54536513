/*
 * Checks how the reader treats old format numbers and damaged or foreign content. The renumbering
 * tests turn a `ZvrFixture::File` into bytes and parse them in memory, then compare the channel
 * ids in each part of the experiment. Most error tests write the bytes into a `ZvrFolder` instead,
 * because the message they compare contains the path. The tests share no state: each one, and each
 * table row, starts from a default file and changes only the fields it is about.
 */
#include "ZvrTestSupport.h"

#include "testsupport/DeepNesting.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

namespace {

using namespace Vostra::LibOrvidQt;
using Vostra::LibOrvid::Index;
using Ids = std::vector<std::size_t>;

// `stored` holds the channel ids as written, `read` the ids expected after opening in the same
// order, and `referenceChannel` what a stored reference channel of 1 must become.
struct RenumberingCase {
    qint64 version;
    std::vector<qint64> stored;
    Ids read;
    std::uint64_t referenceChannel;
};

// The instantiated suite is named `Zvr/LegacyRenumbering`, so the plain TESTs further down can use
// the same name without clashing with this fixture class.
class LegacyRenumbering : public ::testing::TestWithParam<RenumberingCase> {};

// Every channel-keyed block follows the channel map: renumbered only below format 20, and
// only from exactly {0, 1, 2}.
TEST_P(LegacyRenumbering, AppliesToExactlyTheOldThreeChannelSet)
{
    const RenumberingCase& c = GetParam();
    ZvrFixture::File file;
    file.version = c.version;
    file.channels = c.stored;
    std::map<quint64, quint64> values;
    std::map<qint64, qint64> thresholds;
    // Values and thresholds grow with the position in the list, so a value that lands on the wrong
    // channel shows. For {0, 1, 2} the values are 1000, 1001, 1002 and the thresholds 100, 200,
    // 300.
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
        values[quint64(c.stored[i])] = 1000 + i;
        thresholds[c.stored[i]] = qint64(100 * (i + 1));
    }
    file.chambers[0].droplets = {{1, 1, values}};
    file.thresholdZoning.thresholds = {thresholds};
    // Channel 1 is a telling choice: it becomes 2 when the channels are renumbered and stays 1
    // otherwise.
    file.referenceChannel = 1;
    const auto content = parseZvr(ZvrFixture::bytes(file));
    const Data::Experiment& experiment = content.experiment;

    EXPECT_EQ(experiment.channelIds(), c.read);
    Ids exposureIds;
    for (const auto& entry : experiment.scanningParameters().exposureTimes) {
        exposureIds.push_back(entry.first);
    }
    EXPECT_EQ(exposureIds, c.read);
    const Data::Chamber& chamber = experiment.chamber(Index(0));
    Ids sampleIds;
    for (const auto& entry : chamber.channelSamples()) {
        sampleIds.push_back(entry.first);
    }
    EXPECT_EQ(sampleIds, c.read);
    // Values stay with their channels: the last stored channel keeps the last value.
    EXPECT_EQ(chamber.droplets()[0].fluorescence.at(c.read.back()), 1000 + c.read.size() - 1);
    EXPECT_EQ(experiment.thresholds().channels(), c.read);
    // For the format 15 row only the threshold channels are compared, not the values. In the
    // format 19 row that is renumbered, channel 4 must hold 100 * 3 = 300, the threshold stored
    // for channel 2.
    if (c.version >= 16) {
        EXPECT_EQ(experiment.thresholds().thresholdsOfChamber(0).at(c.read.back()), 100 * c.read.size());
    }
    EXPECT_EQ(Zoning::channels(experiment.zoning()), c.read);
    EXPECT_EQ(experiment.config().m_reference_channel, c.referenceChannel);
    // The expected name joins the new id and the stored one: channel 2 read as 4 gives "Chan4-F2",
    // while the unchanged set {0, 1, 2, 3} gives "Chan3-F3" for its last channel.
    if (c.version < 20) {
        EXPECT_EQ(experiment.config().channels.at(c.read.back()).name,
                  "Chan" + std::to_string(c.read.back()) + "-F" + std::to_string(c.stored.back()));
    }
}

// The first two rows are renumbered, one of them at format 15, the oldest accepted. The next three
// have format 19 but a larger, a smaller and an already new set, and the last has the old set at
// format 20; these four must keep their ids.
INSTANTIATE_TEST_SUITE_P(Zvr, LegacyRenumbering,
                         ::testing::Values(RenumberingCase{19, {0, 1, 2}, {0, 2, 4}, 2},
                                           RenumberingCase{15, {0, 1, 2}, {0, 2, 4}, 2},
                                           RenumberingCase{19, {0, 1, 2, 3}, {0, 1, 2, 3}, 1},
                                           RenumberingCase{19, {0, 1}, {0, 1}, 1},
                                           RenumberingCase{19, {0, 2, 4}, {0, 2, 4}, 1},
                                           RenumberingCase{20, {0, 1, 2}, {0, 1, 2}, 1}));

TEST(LegacyRenumbering, MovesAPolygonZoneOnChannels1And2ToChannels2And4)
{
    // Formats 19 and 20 lie on either side of the limit, with the same content in both.
    for (qint64 version : {19, 20}) {
        ZvrFixture::File file;
        file.version = version;
        file.channels = {0, 1, 2};
        file.currentPolygons = true;
        file.polygonPair = {1, 2};
        const auto content = parseZvr(ZvrFixture::bytes(file));
        const auto& polygons = boost::get<Zoning::Polygons>(content.experiment.zoning());
        const Zoning::ChannelPair expected = version < 20 ? Zoning::ChannelPair(2, 4) : Zoning::ChannelPair(1, 2);
        EXPECT_EQ(polygons.channelPair(0), expected) << version;
        // Only the channel pair moves; the corner points are the same in both formats.
        EXPECT_EQ(polygons.polygon(0, 0, expected), QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(50, 80.5)}));
    }
}

// The renumbering maps 0 to 0, 1 to 2 and 2 to 4, so 0 must come back as 0 and not be taken for an
// unset value.
TEST(LegacyRenumbering, AReferenceChannelOf0StaysWhenTheChannelsAreRenumbered)
{
    ZvrFixture::File file;
    file.version = 19;
    file.channels = {0, 1, 2};
    file.referenceChannel = 0;
    EXPECT_EQ(parseZvr(ZvrFixture::bytes(file)).experiment.config().m_reference_channel, 0U);
}

// Damaged or foreign content, as the reader reports it after "Unable to open file <path>: ".
struct ErrorCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the table.
    const char* name;
    std::function<void(ZvrFixture::File&)> damage;
    std::wstring cause;
};

class ZvrErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ZvrErrors, NameTheCauseAfterThePath)
{
    ZvrFolder folder;
    ZvrFixture::File file;
    GetParam().damage(file);
    const QString path = folder.write(QStringLiteral("bad.zvr"), ZvrFixture::bytes(file));
    EXPECT_EQ(readError(path), L"Unable to open file " + path.toStdWString() + L": " + GetParam().cause);
}

// The causes are compared letter by letter, including their odd spellings, so a changed message in
// the reader needs the same change here. Formats 14 and 24 are refused on either side of the
// accepted ones, and -1 gets the message for a too new format. DropletX is 2^31, one more than a
// signed 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Zvr, ZvrErrors,
    ::testing::Values(
        ErrorCase{"TooOld", [](ZvrFixture::File& f) { f.version = 14; }, L"format is too old : 14"},
        ErrorCase{"TooNew", [](ZvrFixture::File& f) { f.version = 24; }, L"Software version too old to read this file."},
        ErrorCase{"Negative", [](ZvrFixture::File& f) { f.version = -1; }, L"Software version too old to read this file."},
        ErrorCase{"Validity", [](ZvrFixture::File& f) { f.chambers[0].validity = "valid"; },
                  L"Unable to parse validity status : valid"},
        ErrorCase{"SampleType", [](ZvrFixture::File& f) { f.chambers[0].sampleCode = "X"; }, L"Invalid Type string: X"},
        ErrorCase{"ZoningTag", [](ZvrFixture::File& f) { f.zoningTag = "thresholds"; }, L"Unable to parse thresholds"},
        ErrorCase{"ThresholdKeys", [](ZvrFixture::File& f) { f.thresholdZoning.thresholds = {{{0, 1}, {2, 1}}}; },
                  L"Unable to load thredholds properly"},
        ErrorCase{"ChamberChannels", [](ZvrFixture::File& f) { f.chambers[0].sampleChannels = {0, 2}; },
                  L"Chamber 1 has other channels than the experiment"},
        ErrorCase{"ZoneChannels",
                  [](ZvrFixture::File& f) {
                      f.currentPolygons = true;
                      // Channel 3 is not among the experiment's channels 0, 2 and 4, so the pair
                      // cannot be placed.
                      f.polygonPair = {0, 3};
                  },
                  L"Invalid polygon zone on channels 0 and 3"},
        ErrorCase{"DropletX", [](ZvrFixture::File& f) { f.chambers[0].droplets = {{2147483648LL, 0, {}}}; },
                  L"Invalid droplet position 2147483648"},
        ErrorCase{"Pooling",
                  [](ZvrFixture::File& f) {
                      f.chambers.resize(3);
                      f.poolings = {{0, 1}, {2, 1}};
                  },
                  L"Invalid pooling 2"},
        ErrorCase{"PooledChamber", [](ZvrFixture::File& f) { f.poolings = {{0, 1}}; },
                  L"Invalid pooling of chamber 1"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ZvrErrors, AFileThatCannotBeOpenedIsNamedWithoutACause)
{
    ZvrFolder folder;
    const QString path = folder.path(QStringLiteral("missing.zvr"));
    // The message ends with the path here, without the colon and cause of the other errors.
    EXPECT_EQ(readError(path), L"Unable to open file " + path.toStdWString());
}

// Opening a FIFO would wait for a writer that never comes: it and a folder are refused by name.
TEST(ZvrErrors, AFifoOrAFolderIsRefusedAtOnceWithoutBeingOpened)
{
    ZvrFolder folder;
    const QString fifo = folder.path(QStringLiteral("x.zvr"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString directory = folder.path(QStringLiteral("folder.zvr"));
    ASSERT_TRUE(QDir().mkdir(directory));
    for (const QString& path : {fifo, directory}) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(readError(path), L"Unable to open file " + path.toStdWString() + L": not a regular file");
        // A blocking open of the FIFO would not reach this line at all; the limit catches a reader
        // that waits for a while and then gives up.
        EXPECT_LT(clock.elapsed(), 100);
    }
}

TEST(ZvrErrors, RefusedElectronicRecordsAreLoggedAndGiveTheParsersMessage)
{
    ZvrFolder folder;
    ZvrFixture::File file;
    // Well-formed JSON without an audit trail, so the refusal comes from the content and not from
    // the syntax.
    file.regulatoryJson = QStringLiteral("{\"not\": \"records\"}");
    const QString path = folder.write(QStringLiteral("records.zvr"), ZvrFixture::bytes(file));
    // The capture has to exist before the read, since the log line is written during it.
    LogCapture log;
    const std::wstring error = readError(path);
    const std::wstring prefix = L"Unable to open file " + path.toStdWString() + L": ";
    // `rfind` with position 0 tests for a prefix without searching further. It is an ASSERT
    // because `substr` below would throw if the error were shorter than the prefix.
    ASSERT_EQ(error.rfind(prefix, 0), 0U) << std::string(error.begin(), error.end());
    EXPECT_GT(error.size(), prefix.size());
    // The parser's wording is not fixed here: whatever follows the path in the error must also
    // stand in the log. The check above that it is not empty keeps this from matching on the log's
    // own prefix alone.
    EXPECT_GT(log.count(L"Unable to load regulatory data : " + error.substr(prefix.size())), 0U);
}

// Records and compensations nested far deeper than the JSON parse takes, in each of their
// fields: the file is refused with the reader's message (for records, which give none of their
// own, the parser's) instead of exhausting the stack.
TEST(ZvrErrors, DeeplyNestedRecordsAndCompensationsAreRefused)
{
    const QString deep = QString::fromStdString(Vostra::TestSupport::deepJsonArray(100000));
    // A valid rotation gives the last two compensations everything but the nested field, so that
    // field is the one at fault.
    const QString identity = "\"rotation\": [1, 0, 0, 0, 1, 0, 0, 0, 1]";
    struct Case {
        QString records;
        QString compensation;
        std::wstring cause;
    };
    // Each row fills either the records or the compensation and leaves the other a null string.
    // The causes are only beginnings, as the parser's own text follows the colon.
    const std::vector<Case> cases = {
        {"{\"audit_trail\": " + deep + "}", QString(), L"Electronic records: "},
        {"{\"audit_trail\": [], \"signature\": " + deep + "}", QString(), L"Electronic records: "},
        {"{\"audit_trail\": [{\"username\": \"u\", \"timestamp\": 1, \"message\": " + deep + "}]}", QString(),
         L"Electronic records: "},
        {QString(), "{\"rotation\": " + deep + "}", L"Unable to parse matrix: "},
        {QString(), "{" + identity + ", \"translation\": " + deep + "}", L"Unable to parse matrix: "},
        {QString(), "{" + identity + ", \"is_normalized\": " + deep + "}", L"Unable to parse matrix: "},
    };
    ZvrFolder folder;
    for (const auto& testCase : cases) {
        ZvrFixture::File file;
        file.regulatoryJson = testCase.records;
        file.compensationJson = testCase.compensation;
        const QString path = folder.write(QStringLiteral("deep.zvr"), ZvrFixture::bytes(file));
        const std::wstring error = readError(path);
        const std::wstring expected = L"Unable to open file " + path.toStdWString() + L": " + testCase.cause;
        EXPECT_EQ(error.rfind(expected, 0), 0U) << std::string(error.begin(), error.end());
        // Both sides are booleans: a row with a cause must mention the nesting, and one without
        // must not. All six rows have a cause, so each has to be refused for its depth and not
        // merely for an array in the wrong place.
        EXPECT_EQ(error.find(L"nesting too deep") != std::wstring::npos, !testCase.cause.empty());
    }
}

// Positions are signed, so -1 must come back as -1 and not be refused like the value beyond the
// 32-bit range.
TEST(ZvrErrors, ADropletAtMinus1IsAccepted)
{
    ZvrFixture::File file;
    file.chambers[0].droplets = {{-1, -1, {{0, 1}, {2, 2}, {4, 3}}}};
    EXPECT_EQ(parseZvr(ZvrFixture::bytes(file)).experiment.chamber(Index(0)).droplets()[0].position[0], -1);
}

} // namespace
