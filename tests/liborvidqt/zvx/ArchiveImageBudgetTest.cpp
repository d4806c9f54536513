// The memory the display images of one archive take decoded: an archive of small PNGs that
// decode to gigabytes is refused from their headers before anything is decoded, while the
// images of a full experiment of real-size chambers import.

#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/SharedImageArchive.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <string>
#include <vector>

using namespace Vostra::LibOrvidQt::IO;
using namespace Vostra::TestSupport::Zvx;

namespace {

double peakResidentGB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e9;
}

} // namespace

// 40 chambers of three 8192 x 8192 PNGs of zeros, each under the per-image cap: 7.7 GB
// decoded from an archive of well under a megabyte, which may hold no more than a full
// experiment of real images. The 17th image in import order (chamber 6, its second channel) is
// the first past the budget, and the import's peak memory stays far below what it refuses.
TEST(ArchiveImageBudget, ImagesThatDecodeFarBeyondRealOnesAreRefusedBeforeDecoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeros.zvx"));
    ASSERT_TRUE(sharedImageArchive(40, {0, 1, 2}, greyPng(8192, 8192, 0)).write(path));
    EXPECT_LT(QFileInfo(path).size(), 50'000'000);
    try {
        importZvxArchive(path);
        ADD_FAILURE() << "imported";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "Archive images too large: CHIP\\A6_S6\\CHIP_A6_S6_2.png");
    }
    EXPECT_LT(peakResidentGB(), 1.5);
}

// 48 chambers of three channels of the instrument's image size: about 1.09 GB of grey pixels,
// the most any archive may hold whatever its size.
TEST(ArchiveImageBudget, AFullExperimentOfRealSizeImagesImports)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("real.zvx"));
    ASSERT_TRUE(sharedImageArchive(48, {0, 1, 2}, greyPng(3340, 2260, 40)).write(path));
    const auto content = importZvxArchive(path);
    ASSERT_EQ(content.experiment.chamberCount(), 48u);
    for (const auto& chamber : content.experiment.chambers()) {
        ASSERT_EQ(chamber->images().size(), 3u);
        EXPECT_EQ(chamber->image(2).size(), QSize(3340, 2260));
        EXPECT_EQ(qGray(chamber->image(2).pixel(3339, 2259)), 40);
    }
    EXPECT_EQ(content.experiment.chambers()[47]->droplets()[0].position[0], 48);
}
