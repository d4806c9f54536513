// An opened experiment holds the file's bytes in memory of its own: its stored images refer
// to that memory, which lives as long as one of them, and nothing done to the file on disk
// afterwards reaches them.
#include "ZvrTestSupport.h"

#include <QFileInfo>

#include <map>
#include <optional>

namespace {

using namespace Vostra::LibOrvidQt;

// The fixture's images: 3 x 2 pixels of 8-bit grey, 40, 80 and 120 for the channels 0, 2, 4.
void expectFixtureImages(const std::map<std::size_t, Data::ChamberImage>& images)
{
    ASSERT_EQ(images.size(), 3U);
    const std::size_t channels[] = {0, 2, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        QImage expected(3, 2, QImage::Format_Grayscale8);
        expected.fill(static_cast<uint>(40 * (i + 1)));
        EXPECT_EQ(images.at(channels[i]).image(), expected) << "channel " << channels[i];
    }
}

// The three PNG files follow each other in the file: in memory too, when they are the file's
// own bytes and not copies.
TEST(ZvrOpenedFile, StoredImagesReferToTheFileBytesAndOutliveTheExperiment)
{
    ZvrFolder folder;
    const QString path = folder.write(QStringLiteral("images.zvr"), ZvrFixture::smallFile(23, 2, true));
    std::optional<Data::ExperimentContent> content(IO::ZvrFileReadWrite::read(path));
    const std::map<std::size_t, Data::ChamberImage> copies = content->experiment.chambers()[0]->images();
    ASSERT_EQ(copies.size(), 3U);
    const QByteArray& first = copies.at(0).storedPng();
    const QByteArray& second = copies.at(2).storedPng();
    EXPECT_EQ(second.constData(), first.constData() + first.size());
    EXPECT_EQ(copies.at(4).storedPng().constData(), second.constData() + second.size());
    content.reset();
    expectFixtureImages(copies);
}

TEST(ZvrOpenedFile, AFileChangedOnDiskAfterOpeningLeavesTheExperimentAsItWasRead)
{
    const QByteArray original = ZvrFixture::smallFile(23, 2, true);
    ZvrFolder folder;
    const QString path = folder.write(QStringLiteral("changed.zvr"), original);
    const Data::ExperimentContent content = IO::ZvrFileReadWrite::read(path);

    // Overwritten in place, then cut short: a mapping of the file would now show other bytes
    // or none at all.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(original.size(), '\0'));
    file.flush();
    ASSERT_TRUE(file.resize(8));
    file.close();

    const auto& images = content.experiment.chambers()[0]->images();
    expectFixtureImages(images);
    for (const auto& [channel, image] : images) {
        EXPECT_GE(original.indexOf(image.storedPng()), 0) << "channel " << channel;
    }
}

// A file that gives fewer bytes than its size says (as the system's attribute files do) is
// refused with the cause, not parsed from memory that was never read.
TEST(ZvrOpenedFile, AReadThatEndsBeforeTheFileSizeIsRefused)
{
    const QString path = QStringLiteral("/sys/devices/system/cpu/online");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().size() >= QFileInfo(path).size()) {
        GTEST_SKIP() << "no file here that reads shorter than its size";
    }
    EXPECT_EQ(readError(path),
              L"Unable to open file " + path.toStdWString() + L": the file became shorter while it was read");
}

} // namespace
