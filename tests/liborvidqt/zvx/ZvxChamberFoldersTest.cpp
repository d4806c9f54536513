// Finding a chamber's folder in a reader archive by its chip and label: folders with and
// without a sample part, look-alike labels, comments, and the entries that never count.

#include "liborvidqt/io/zvx/ChamberArchiveImages.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace Vostra::LibOrvidQt::IO;
using namespace Vostra::TestSupport::Zvx;

namespace {

// A folder "CHIP\<folder>" with a chamber form of comment `comment` (none: no form) and a
// first raw image "<entry>".
void addFolder(ZvxArchiveBuilder& builder, const std::string& folder, const std::string* comment,
               const std::string& image = "img_1.tif")
{
    const std::string sample = "S";
    const QString path = QString::fromStdString("CHIP\\" + folder + "\\");
    // The content is no real image: the folder search only needs the entry to exist.
    builder.add(path + QString::fromStdString(image), std::string("tif"));
    // A null pointer writes no form, while an empty string writes a form that has no comment.
    if (comment) {
        // Each form has the sample id S, even the one in E1_T, which is still found: the sample
        // part of a folder name need not agree with the form.
        builder.add(path + "ChamberForm.xml",
                    chamberFormXml(FormVersion::Two, currentChamberChannels({0}), &sample,
                                   comment->empty() ? nullptr : comment));
    }
}

} // namespace

TEST(ChamberFolders, TheLabelIsTheFolderNameUpToItsFirstUnderscore)
{
    EXPECT_EQ(chamberLabelOfFolder(QStringLiteral("A12")), QStringLiteral("A12"));
    // Only the first underscore counts, so a sample part may contain more of them.
    EXPECT_EQ(chamberLabelOfFolder(QStringLiteral("B3_S_7")), QStringLiteral("B3"));
    EXPECT_EQ(chamberLabelOfFolder(QStringLiteral("A1_S1")), QStringLiteral("A1"));
}

TEST(ChamberFolders, AChamberIsFoundInAFolderOfItsLabelWithItsForm)
{
    const std::string none;
    const std::string x = "x";
    ZvxArchiveBuilder builder;
    addFolder(builder, "A10_S", &none);          // a look-alike label: never A1
    addFolder(builder, "A1", &none);             // no "_": label A1
    addFolder(builder, "B1_S", nullptr);         // no chamber form
    // The image goes one level deeper, so CHIP\C1_S has a form but no first image of its own. The
    // subfolder gets both an image and a form, and still does not count as a chamber's folder.
    addFolder(builder, "C1_S", &none, "Raw_Images\\img_1.tif");
    builder.add(QStringLiteral("CHIP\\C1_S\\Raw_Images\\ChamberForm.xml"),
                chamberFormXml(FormVersion::Two, currentChamberChannels({0}), &x, nullptr));
    addFolder(builder, "D1_S", &x, "img_2.tif"); // no first image
    addFolder(builder, "E1_T", &x);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("run.zvx"));
    ASSERT_TRUE(builder.write(path));

    // A full id is the chip, a hyphen and the label, then an underscore and the comment if there
    // is one. The comment must agree both ways: CHIP-A1_x fails because that form has none, and
    // CHIP-E1 fails because its form has x. D1 has the right comment but lacks the first image.
    const std::vector<std::pair<std::wstring, bool>> cases{
        {L"CHIP-A1", true},   {L"CHIP-A10", true}, {L"CHIP-A1_x", false}, {L"CHIP-B1", false},
        {L"CHIP-C1", false},  {L"CHIP-D1_x", false}, {L"CHIP-E1_x", true}, {L"CHIP-E1", false},
        {L"OTHER-A1", false},
    };
    for (const auto& [fullId, found] : cases) {
        EXPECT_EQ(findChamberInArchive(path, fullId), found) << QString::fromStdWString(fullId).toStdString();
    }

    // The same search with the parts given separately. It returns the folder without a closing
    // backslash, or an empty string if no folder fits.
    ZvxArchive archive(path);
    EXPECT_EQ(findChamberFolder(archive, L"CHIP", L"A1", L""), QStringLiteral("CHIP\\A1"));
    EXPECT_EQ(findChamberFolder(archive, L"CHIP", L"A10", L""), QStringLiteral("CHIP\\A10_S"));
    EXPECT_EQ(findChamberFolder(archive, L"CHIP", L"E1", L"x"), QStringLiteral("CHIP\\E1_T"));
    EXPECT_TRUE(findChamberFolder(archive, L"CHIP", L"B1", L"").isEmpty());
    EXPECT_TRUE(findChamberFolder(archive, L"CHIP", L"E1", L"y").isEmpty());
}

TEST(ChamberFolders, AFolderWithoutSampleImportsUnderItsName)
{
    ZvxArchiveBuilder builder;
    builder.addCurrentForms({0}).addChip("chipA", 1);
    ChamberEntries entries;
    entries.chip = "chipA";
    entries.label = "A1";
    // Set explicitly to get a folder name without a sample part.
    entries.folder = "A1";
    entries.droplets.resize(2);
    for (auto& droplet : entries.droplets) {
        droplet.fluorescence[0] = 5;
    }
    builder.addChamber(entries);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("run.zvx"));
    ASSERT_TRUE(builder.write(path));
    const auto content = importZvxArchive(path);
    ASSERT_EQ(content.experiment.chamberCount(), 1u);
    const auto& chamber = *content.experiment.chambers()[0];
    // Neither id gets a suffix: without a sample part and a comment, both end with the label.
    EXPECT_EQ(chamber.chamberId(), L"A1");
    EXPECT_EQ(chamber.fullId(), L"chipA-A1");
    EXPECT_TRUE(chamber.hasImage(0));
}
