// Reader archives as zip files: entry lookup, bounded reads, and the top-level entries.

#include "liborvidqt/io/zvx/ZvxArchive.h"
#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"
#include "libutils/RuntimeError.h"
#include "testsupport/LogCapture.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Vostra::LibOrvidQt::IO;
using namespace Vostra::TestSupport::Zvx;
using Vostra::LibUtils::RuntimeError;

namespace {

// Writes small zip archives into a temporary folder and reads them back, through ZvxArchive itself
// and through the reader functions that take one. The fixture provides the folder and two shared
// steps: write stores a builder's archive and returns its path, and refusal turns an expected
// RuntimeError into its text. The tests cover exact entry names, size limits checked against the
// sizes an archive declares, and readers given absent, malformed and valid entries.
class ArchiveTest : public ::testing::Test {
protected:
    // A test that writes a second archive while the first is still open has to pass another name,
    // or it would overwrite the open file.
    QString write(const ZvxArchiveBuilder& builder, const QString& name = QStringLiteral("run.zvx"))
    {
        const QString path = m_dir.filePath(name);
        // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns a path.
        EXPECT_TRUE(builder.write(path));
        return path;
    }

    // Other exception types are not caught here and fail the test. If nothing is thrown, the
    // returned text matches none of the expected messages, so a missing refusal fails the
    // comparison.
    template <class Call> std::string refusal(Call&& call)
    {
        try {
            call();
        } catch (const RuntimeError& error) {
            return error.what();
        }
        return "no refusal";
    }

    // Each test gets a new fixture and so a new folder, which lets the tests share the default
    // file name.
    QTemporaryDir m_dir;
};

const std::string yaml = "m_reference_channel: 3\n";

} // namespace

TEST_F(ArchiveTest, EntriesAreFoundByExactNameInArchiveOrder)
{
    ZvxArchiveBuilder builder;
    builder.add(QStringLiteral("chip\\A1_S1\\ChamberForm.xml"), std::string("a"))
        .add(QStringLiteral("experimentform.xml"), std::string("b"))
        .add(QStringLiteral("Über\\ä.txt"), std::string("ü"));
    ZvxArchive archive(write(builder));
    EXPECT_EQ(archive.entryNames(),
              (QStringList{"chip\\A1_S1\\ChamberForm.xml", "experimentform.xml", QStringLiteral("Über\\ä.txt")}));
    EXPECT_TRUE(archiveHasEntry(archive, QStringLiteral("chip\\A1_S1\\ChamberForm.xml")));
    // The archive has this name in lower case only: the lookup is case-sensitive.
    EXPECT_FALSE(archiveHasEntry(archive, QStringLiteral("ExperimentForm.xml")));
    EXPECT_EQ(readArchiveText(archive, QStringLiteral("Über\\ä.txt")), QStringLiteral("ü"));
    EXPECT_EQ(refusal([&] { archive.readBytes(QStringLiteral("ExperimentForm.xml")); }),
              "Missing archive entry ExperimentForm.xml");
}

TEST_F(ArchiveTest, UnreadableFilesAreRefused)
{
    const QString path = m_dir.filePath(QStringLiteral("not-a-zip.zvx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text, no zip");
    // Closing writes out the buffered text, so the archive finds it in the file.
    file.close();
    EXPECT_EQ(refusal([&] { ZvxArchive archive(path); }), "Unable to open file " + path.toStdString());
}

TEST_F(ArchiveTest, EntriesBeyondTheLimitsAreRefusedBeforeInflating)
{
    const QByteArray zeros(1 << 20, '\0');
    ZvxArchiveBuilder builder;
    // Both declared sizes are false: each entry really holds 1 MiB of zeros, while the directory
    // states 600 MiB for one and 1000 bytes for the other.
    builder.add(QStringLiteral("small.txt"), std::string("fine"))
        .addWithDeclaredSize(QStringLiteral("bomb.json"), zeros, std::uint64_t{600} * 1024 * 1024)
        .addWithDeclaredSize(QStringLiteral("liar.json"), zeros, 1000);
    ZvxArchive archive(write(builder));
    // The oversized entry does not stop the archive from opening or its other entries from being
    // read; the limit for a single entry applies when that entry is read.
    EXPECT_EQ(archive.readText(QStringLiteral("small.txt")), QStringLiteral("fine"));
    // Only 1 MiB is stored, so the refusal can come only from the declared size.
    EXPECT_EQ(refusal([&] { archive.readBytes(QStringLiteral("bomb.json")); }), "Archive entry too large: bomb.json");
    // The directory claims 1000 bytes: inflating stops there, and the entry is refused.
    EXPECT_NE(refusal([&] { archive.readBytes(QStringLiteral("liar.json")); }).find("liar.json"), std::string::npos);
    // The archive stays usable after a refusal.
    EXPECT_EQ(archive.readText(QStringLiteral("small.txt")), QStringLiteral("fine"));

    ZvxArchiveBuilder huge;
    // 32 parts of 512 MiB make 16 GiB, which is still accepted. The 33rd, named part32 because the
    // count starts at 0, exceeds the total, and the constructor already refuses the archive.
    for (int i = 0; i < 33; ++i) {
        huge.addWithDeclaredSize(QStringLiteral("part%1").arg(i), QByteArray("x"), std::uint64_t{512} * 1024 * 1024);
    }
    EXPECT_EQ(refusal([&] { ZvxArchive archive(write(huge, QStringLiteral("huge.zvx"))); }),
              "Archive entries too large in total at entry part32");
}

TEST_F(ArchiveTest, ConfigurationIsTheFirstTopLevelYamlEntry)
{
    struct Case {
        std::vector<QString> names;
        // Null where no entry counts as the configuration.
        const char* taken;
    };
    // CONFIG.YAML is at the top level but is not taken, since the ending is compared with its
    // case. In the last row the entry in a folder is passed over, and second.yaml wins over
    // third.yaml by its order.
    const std::vector<Case> cases{
        {{"chip1\\config.yaml"}, nullptr},
        {{"CONFIG.YAML", "chip1\\a.yaml"}, nullptr},
        {{"chip1\\x.yaml", "second.yaml", "third.yaml"}, "second.yaml"},
    };
    for (const auto& c : cases) {
        ZvxArchiveBuilder builder;
        for (const auto& name : c.names) {
            // All entries have the same text, so only the name of the result tells which one was
            // read.
            builder.add(name, yaml);
        }
        ZvxArchive archive(write(builder));
        const auto config = readArchiveConfig(archive);
        EXPECT_EQ(static_cast<bool>(config), c.taken != nullptr);
        // A failed EXPECT does not end the test, so the pointers are checked again before use.
        if (config && c.taken) {
            EXPECT_EQ(config->name, QString(c.taken).toStdWString());
            EXPECT_EQ(config->m_reference_channel, 3u);
        }
    }
    ZvxArchiveBuilder invalid;
    // A broken configuration is an error; it is not treated like a missing one.
    invalid.add(QStringLiteral("config.yaml"), std::string("a: [unclosed"));
    ZvxArchive archive(write(invalid));
    EXPECT_EQ(refusal([&] { readArchiveConfig(archive); }), "Invalid YAML file");
}

TEST_F(ArchiveTest, RegulatoryDataIsOptionalButMustParse)
{
    ZvxArchiveBuilder none;
    none.add(QStringLiteral("ScanningForm.xml"), std::string("<ScanningForm/>"));
    ZvxArchive withoutRecords(write(none));
    // An archive without the entry gives an empty result and no error.
    EXPECT_FALSE(readArchiveRegulatoryData(withoutRecords));

    LogCapture log;
    ZvxArchiveBuilder malformed;
    malformed.add(QStringLiteral("RegulatoryData.json"), std::string("{not json"));
    ZvxArchive archive(write(malformed, QStringLiteral("bad.zvx")));
    // The parser's cause, since the records reader gives none for a text that is no JSON.
    const std::string refused = refusal([&] { readArchiveRegulatoryData(archive); });
    // Only the start is compared, as the rest is the parser's own description of the error.
    EXPECT_EQ(refused.rfind("Unable to load zvx file: RegulatoryData.json: [json.exception.parse_error", 0), 0u)
        << refused;
    EXPECT_EQ(log.count(L"Unable to load regulatory data : "), 1u);
}

TEST_F(ArchiveTest, ExperimentFormSummaryAndRawImageNames)
{
    ZvxArchiveBuilder empty;
    empty.add(QStringLiteral("experimentform.xml"), std::string("<ExperimentForm/>"));
    ZvxArchive withoutForm(write(empty));
    // refusal does not fit here: it catches RuntimeError, while this error must be another kind of
    // std::runtime_error. Handlers are tried in order, so the one for RuntimeError stands first to
    // report the wrong type.
    try {
        readExperimentForm(withoutForm);
        ADD_FAILURE() << "no refusal";
    } catch (const RuntimeError&) {
        ADD_FAILURE() << "a plain runtime error is expected";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to find experiment form in " + withoutForm.path().toStdString());
    }

    ZvxArchiveBuilder legacy;
    legacy.add(QStringLiteral("ExperimentForm.xml"),
               experimentFormXml(FormVersion::One, {{1, "A"}, {2, "B"}, {3, "C"}}));
    ZvxArchive archive(write(legacy, QStringLiteral("legacy.zvx")));
    const auto summary = readExperimentForm(archive);
    EXPECT_TRUE(summary.isVersionOne);
    EXPECT_EQ(summary.fluorophoreCount, 3u);

    // With three channels in version one, image number n becomes 2n - 1: 2 turns into 3, and 3
    // into 5. The last two calls show that the name stays as it is for a later version or for six
    // channels.
    EXPECT_EQ(channelImageName(QStringLiteral("c\\A1_S1\\c_A1_S1_2.tif"), 3, true), L"c\\A1_S1\\c_A1_S1_3.tif");
    EXPECT_EQ(channelImageName(QStringLiteral("c\\A1_S1\\c_A1_S1_3.tif"), 3, true), L"c\\A1_S1\\c_A1_S1_5.tif");
    EXPECT_EQ(channelImageName(QStringLiteral("c\\A1_S1\\c_A1_S1_2.tif"), 3, false), L"c\\A1_S1\\c_A1_S1_2.tif");
    EXPECT_EQ(channelImageName(QStringLiteral("c\\A1_S1\\c_A1_S1_2.tif"), 6, true), L"c\\A1_S1\\c_A1_S1_2.tif");
}

TEST_F(ArchiveTest, RawChannelImagesAreCheckedFromTheirHeader)
{
    // A PNG header claiming 60,000 x 60,000 pixels, followed by nothing a decoder could use.
    QByteArray claim = greyPng(1, 1, 0).left(33);
    // 60,000 as a PNG header stores it, highest byte first: 0xEA60. The cast is needed because
    // 0xEA does not fit a signed char.
    const char side[4] = {0x00, 0x00, static_cast<char>(0xEA), 0x60};
    // The width starts at byte 16, after the 8-byte signature and the length and type of the first
    // chunk; the height follows at byte 20. The 33 bytes kept above end with that chunk.
    claim.replace(16, 4, side, 4);
    claim.replace(20, 4, side, 4);
    ZvxArchiveBuilder builder;
    builder.add(QStringLiteral("c\\A1_S1\\c_A1_S1_1.tif"), greyPng(3, 2, 7))
        .add(QStringLiteral("c\\A1_S1\\c_A1_S1_2.tif"), claim);
    ZvxArchive archive(write(builder));
    Vostra::LibOrvid::Analysis::ChipAllChannels chip;
    // The entry is named .tif but holds PNG data, and it is still read. Image number 1 becomes
    // channel 0.
    readArchivedChannelImage(archive, chip, QStringLiteral("c\\A1_S1\\c_A1_S1_1.tif"), 3, true);
    ASSERT_EQ(chip.channels(), std::vector<std::size_t>{0});
    EXPECT_EQ(chip.image(0).width(), 3u);
    // The message is about the size and not about decoding, so the size is checked before the
    // pixels are decoded.
    EXPECT_EQ(refusal([&] { readArchivedChannelImage(archive, chip, QStringLiteral("c\\A1_S1\\c_A1_S1_2.tif"), 3, true); }),
              "Image too large: c\\A1_S1\\c_A1_S1_2.tif");
}

// The analysis reads the chamber name (and so whether the chamber is mirrored) from the image's
// file name: a sample id in the folder's name that looks like a chamber name is no part of it.
TEST_F(ArchiveTest, TheChamberNameOfARawImageComesFromItsFileName)
{
    // The sample id B2_x puts a second label-like text after A1, in the folder name and in the
    // file name.
    const QString entry = QStringLiteral("CHIP\\A1_B2_x\\CHIP_A1_B2_x_1.tif");
    ZvxArchiveBuilder builder;
    builder.add(entry, greyPng(3, 2, 7));
    ZvxArchive archive(write(builder));
    Vostra::LibOrvid::Analysis::ChipAllChannels chip;
    readArchivedChannelImage(archive, chip, entry, 1, false);
    EXPECT_EQ(chip.chamberName(), L"A1");
}
