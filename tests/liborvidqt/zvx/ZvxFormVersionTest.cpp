// The experiment form's version is read one way: the channel mapping of its fluorophores and
// the summary that numbers the chamber images and raw images agree on every Version text.

#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"
#include "liborvidqt/io/zvx/ZvxForms.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Vostra::LibOrvidQt::IO;
using namespace Vostra::TestSupport::Zvx;

namespace {

// A three-fluorophore experiment form (colour names included) with the Version attribute
// `version` (none: left out).
std::string threeChannelForm(const std::string* version)
{
    auto xml = experimentFormXml(FormVersion::Two, {{1, "FAM", "T1", "#FF0000FF", "Blue"},
                                                    {2, "HEX", "T2", "#FF00FF00", "Green"},
                                                    {3, "ROX", "T3", "#FFFF0000", "Red"}});
    const std::string written = " Version=\"2\"";
    // The form must hold the written attribute exactly, because find would otherwise give npos and
    // replace would throw std::out_of_range. A null pointer takes the attribute out together with
    // its leading blank; a pointer to "01" leaves Version="01".
    xml.replace(xml.find(written), written.size(), version ? " Version=\"" + *version + "\"" : std::string());
    return xml;
}

} // namespace

TEST(FormVersion, TheLayoutAndTheImageNumbersReadTheSameVersion)
{
    struct Case {
        const char* version; // nullptr: no attribute
        bool legacy;
    };
    // The legacy flag follows the number at the start of the text: "01", " 1" and "1x" count as 1,
    // and so does a missing attribute.
    const std::vector<Case> cases{{nullptr, true}, {"1", true}, {"01", true}, {" 1", true}, {"1x", true},
                                  {"2", false},    {"02", false}, {"3", false}};
    QTemporaryDir folder;
    for (const auto& c : cases) {
        // A std::string cannot be built from a null pointer, so text is empty for the missing
        // attribute while version stays null. Otherwise version points at text, which must live as
        // long as it is used.
        const std::string text = c.version ? c.version : "";
        const std::string* version = c.version ? &text : nullptr;
        const auto xml = threeChannelForm(version);
        const auto content = readExperimentFormXml(QString::fromStdString(xml).toStdWString());
        std::vector<std::size_t> channels;
        for (const auto& entry : content.fluorophores) {
            channels.push_back(entry.first);
        }
        // Version 3 is no layout the reader knows: its fluorophores are skipped.
        const std::vector<std::size_t> expected =
            c.legacy ? std::vector<std::size_t>{0, 2, 4} : text == "3" ? std::vector<std::size_t>{}
                                                                       : std::vector<std::size_t>{0, 1, 2};
        EXPECT_EQ(channels, expected) << text;

        // The same file is rewritten in each pass. The archive opened on it is destroyed at the
        // end of the pass, before the next write.
        const QString path = folder.filePath(QStringLiteral("form.zvx"));
        ASSERT_TRUE(ZvxArchiveBuilder().add(QStringLiteral("ExperimentForm.xml"), xml).write(path));
        ZvxArchive archive(path);
        const auto summary = readExperimentForm(archive);
        EXPECT_EQ(summary.isVersionOne, c.legacy) << text;
        // The count is three even for version 3, whose fluorophores the other reader skips, so it
        // does not depend on the layout.
        EXPECT_EQ(summary.fluorophoreCount, 3u) << text;
        // With three fluorophores and version one the final image number 2 becomes 3; for the
        // other versions the name comes back unchanged.
        EXPECT_EQ(channelImageName(QStringLiteral("C\\A1_S\\C_A1_S_2.tif"), summary.fluorophoreCount,
                                   summary.isVersionOne),
                  c.legacy ? L"C\\A1_S\\C_A1_S_3.tif" : L"C\\A1_S\\C_A1_S_2.tif")
            << text;
    }
}

TEST(FormVersion, AVersionWithoutDigitsIsRefusedByBothReaders)
{
    const std::string version = "one";
    const auto xml = threeChannelForm(&version);
    EXPECT_THROW(readExperimentFormXml(QString::fromStdString(xml).toStdWString()), std::invalid_argument);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("form.zvx"));
    ASSERT_TRUE(ZvxArchiveBuilder().add(QStringLiteral("ExperimentForm.xml"), xml).write(path));
    ZvxArchive archive(path);
    // The archive is opened before this expectation, so the exception has to come from reading the
    // form.
    EXPECT_THROW(readExperimentForm(archive), std::invalid_argument);
}
