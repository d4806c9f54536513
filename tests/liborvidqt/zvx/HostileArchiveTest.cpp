// Hostile reader archives: look-alike chamber folders, oversized image headers and ".." names.

#include "liborvidqt/io/zvx/ZvxImport.h"
#include "libutils/RuntimeError.h"
#include "testsupport/DeepNesting.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>

#include <string>
#include <utility>

using namespace Vostra::LibOrvidQt::IO;
using namespace Vostra::TestSupport::Zvx;

namespace {

ChamberEntries chamberOf(const std::string& label, const std::string& sample, int level)
{
    ChamberEntries entries;
    entries.chip = "CHIP";
    entries.label = label;
    entries.sampleId = sample;
    entries.imageLevel = level;
    return entries;
}

} // namespace

TEST(HostileArchive, AChamberNeverTakesTheImagesOfALookAlikeFolder)
{
    QTemporaryDir dir;
    ZvxArchiveBuilder builder;
    // "A10" first, so archive order would hand its images to "A1"; a Raw_Images PNG too.
    builder.addCurrentForms({0}).addChip("CHIP", 1).addChamber(chamberOf("A10", "S", 90));
    builder.add(QStringLiteral("CHIP\\A1_S\\Raw_Images\\CHIP_A1_S_1.png"), greyPng(2, 2, 200));
    builder.addChamber(chamberOf("A1", "S", 30));
    const QString path = dir.filePath(QStringLiteral("lookalike.zvx"));
    ASSERT_TRUE(builder.write(path));
    const auto content = importZvxArchive(path);
    ASSERT_EQ(content.experiment.chamberCount(), 2u);
    EXPECT_EQ(content.experiment.chambers()[0]->chamberId(), L"A10");
    EXPECT_EQ(qGray(content.experiment.chambers()[0]->image(0).pixel(0, 0)), 90);
    EXPECT_EQ(content.experiment.chambers()[1]->chamberId(), L"A1");
    EXPECT_EQ(qGray(content.experiment.chambers()[1]->image(0).pixel(0, 0)), 30);
}

// Refused from the header, at once, before anything is decoded: a side beyond 20,000 pixels
// or more pixels than the engine takes for a chamber image (2^26), whatever sides it claims:
// the largest claim would overflow a count of its bytes.
TEST(HostileArchive, AnImageHeaderClaimingTooManyPixelsIsRefused)
{
    const std::pair<quint32, quint32> claims[] = {
        {60000, 60000}, {20000, 20000}, {8193, 8192}, {20001, 1}, {0x7fffffff, 0x7fffffff}};
    for (const auto& [width, height] : claims) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        QTemporaryDir dir;
        QByteArray claim = greyPng(1, 1, 0).left(33);
        const quint32 sides[2] = {qToBigEndian(width), qToBigEndian(height)};
        claim.replace(16, 8, reinterpret_cast<const char*>(sides), 8);
        auto entries = chamberOf("A1", "S", 10);
        entries.images = false;
        ZvxArchiveBuilder builder;
        builder.addCurrentForms({0}).addChip("CHIP", 1).addChamber(entries);
        builder.add(QStringLiteral("CHIP\\A1_S\\CHIP_A1_S_1.png"), claim);
        const QString path = dir.filePath(QStringLiteral("huge.zvx"));
        ASSERT_TRUE(builder.write(path));
        QElapsedTimer clock;
        clock.start();
        try {
            importZvxArchive(path);
            ADD_FAILURE() << "imported";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), "Image too large: CHIP\\A1_S\\CHIP_A1_S_1.png");
        }
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

TEST(HostileArchive, DotDotNamesAreOnlyNames)
{
    QTemporaryDir dir;
    ZvxArchiveBuilder builder;
    builder.addCurrentForms({0}).addChip("..", 1);
    auto entries = chamberOf("A1", "S", 10);
    entries.chip = "..";
    builder.addChamber(entries);
    const QString path = dir.filePath(QStringLiteral("dots.zvx"));
    ASSERT_TRUE(builder.write(path));
    const auto content = importZvxArchive(path);
    ASSERT_EQ(content.experiment.chamberCount(), 1u);
    EXPECT_EQ(content.experiment.chambers()[0]->fullId(), L"..-A1");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries) == QStringList{QStringLiteral("dots.zvx")});
}

// Forms nested far deeper than the parsers may descend, whatever hides their closing tags, and
// records and compensations nested as deep in each of their fields: every archive is refused
// with the reader's message instead of exhausting the stack.
TEST(HostileArchive, DeeplyNestedEntriesAreRefused)
{
    using Vostra::TestSupport::XmlDisguise;
    using Vostra::TestSupport::deepJsonArray;
    using Vostra::TestSupport::deepXmlElements;
    const std::string deep = deepJsonArray(100000);
    struct Case {
        std::string name;
        QString entry;
        std::string content;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"form-comment", "ExperimentForm.xml", deepXmlElements("ExperimentForm", 40000, XmlDisguise::Comment),
         "nested too deeply"},
        {"form-cdata", "ExperimentForm.xml", deepXmlElements("ExperimentForm", 40000, XmlDisguise::Cdata),
         "nested too deeply"},
        {"form-attribute", "ScanningForm.xml", deepXmlElements("ScanningForm", 40000, XmlDisguise::Attribute),
         "nested too deeply"},
        {"records-trail", "RegulatoryData.json", "{\"audit_trail\": " + deep + "}", "Unable to load zvx file"},
        {"records-signature", "RegulatoryData.json", "{\"audit_trail\": [], \"signature\": " + deep + "}",
         "Unable to load zvx file"},
        {"records-message", "RegulatoryData.json",
         "{\"audit_trail\": [{\"username\": \"u\", \"timestamp\": 1, \"message\": " + deep + "}]}",
         "Unable to load zvx file"},
        {"compensation-rotation", "matrix.zvm", "{\"rotation\": " + deep + "}", "nesting too deep"},
        {"compensation-translation", "matrix.zvm", "{\"rotation\": [1], \"translation\": " + deep + "}",
         "nesting too deep"},
        {"compensation-flag", "matrix.zvm", "{\"rotation\": [1], \"is_normalized\": " + deep + "}",
         "nesting too deep"},
    };
    QTemporaryDir dir;
    for (const auto& testCase : cases) {
        ZvxArchiveBuilder builder;
        builder.add(testCase.entry, testCase.content);
        builder.addCurrentForms({0}).addChip("CHIP", 1).addChamber(chamberOf("A1", "S", 10));
        const QString path = dir.filePath(QString::fromStdString(testCase.name + ".zvx"));
        ASSERT_TRUE(builder.write(path));
        try {
            importZvxArchive(path);
            ADD_FAILURE() << testCase.name << " imported";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(testCase.message), std::string::npos)
                << testCase.name << ": " << error.what();
        }
    }
}

// Every entry a parser reads, nested to the readers' bound (256 levels, the XML forms'
// root included), one level beyond it and far beyond it: each archive is refused with a
// RuntimeError that names the entry and a cause, the depth itself beyond the bound.
TEST(HostileArchive, DeepEntriesAreRefusedNamingTheEntryAndTheCause)
{
    using Vostra::TestSupport::XmlDisguise;
    using Vostra::TestSupport::deepJsonArray;
    using Vostra::TestSupport::deepXmlElements;
    struct Entry {
        QString name;
        std::string root; // empty: JSON
    };
    const Entry entries[] = {
        {"CHIP\\A1_S\\AnalysisResults.json", ""}, {"CHIP\\A1_S\\AnalysisResults.xml", "DisplayResults"},
        {"ExperimentForm.xml", "ExperimentForm"},   {"ScanningForm.xml", "ScanningForm"},
        {"CHIP\\ChipDetails.xml", "ChipDetails"},   {"CHIP\\A1_S\\ChamberForm.xml", "ChamberForm"},
        {"RegulatoryData.json", ""},                 {"matrix.zvm", ""},
    };
    QTemporaryDir dir;
    for (const auto& entry : entries) {
        for (const std::size_t depth : {std::size_t{256}, std::size_t{257}, std::size_t{100000}}) {
            const std::string name = entry.name.toStdString();
            SCOPED_TRACE(name + " at depth " + std::to_string(depth));
            const std::string content = entry.root.empty() ? deepJsonArray(depth)
                                                           : deepXmlElements(entry.root, depth - 1, XmlDisguise::None);
            // The first of two entries of one name is the one read.
            ZvxArchiveBuilder builder;
            builder.add(entry.name, content);
            builder.addCurrentForms({0}).addChip("CHIP", 1).addChamber(chamberOf("A1", "S", 10));
            const QString path = dir.filePath(QStringLiteral("deep.zvx"));
            ASSERT_TRUE(builder.write(path));
            try {
                importZvxArchive(path);
                ADD_FAILURE() << "imported";
            } catch (const Vostra::LibUtils::RuntimeError& error) {
                const std::string message = error.what();
                const auto at = message.find(name + ": ");
                ASSERT_NE(at, std::string::npos) << message;
                EXPECT_GT(message.size(), at + name.size() + 2) << message;
                const bool tooDeep = message.find("nest") != std::string::npos;
                EXPECT_EQ(tooDeep, depth > 256) << message;
            } catch (const std::exception& error) {
                ADD_FAILURE() << "not a RuntimeError: " << error.what();
            }
        }
    }
}
