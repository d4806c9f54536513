/*
 * Checks generated chamber images against the truth recorded with them, both in memory and after a
 * round trip through files. A `ChamberSpec` goes into `generateChamber`, which gives the channel
 * images and a truth listing droplets, positives and artefacts. `writeChamber` puts the images,
 * the truth and a configuration into one folder, where the analysis code reads them back. File
 * names, pixel type and channel numbers therefore have to suit both sides.
 */
#include "chambergen/ChamberGenerator.h"

#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/ConfigReader.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Vostra;
using namespace Vostra::ChamberGen;

namespace {

// Gives a test its own folder under the system's temporary directory and deletes it with all its
// contents at the end of the scope. The name contains the running test's name, so it can only be
// created inside a test, where `current_test_info()` is not null.
class TemporaryFolder {
public:
    TemporaryFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("chambergen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ChamberGenerator, WritesSixteenBitChannelFilesThatTheChamberInputListsAndTheTruthBeside)
{
    TemporaryFolder folder;
    ChamberSpec spec = smallChamber(3);
    spec.chamberName = L"C3";
    spec.stem = "run";
    const GeneratedChamber chamber = generateChamber(spec);
    const auto paths = writeChamber(chamber, folder.path());

    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].filename(), "run_C3_1.tif");
    EXPECT_EQ(paths[2].filename(), "run_C3_3.tif");
    // Starting from the middle file must still find all three, in channel order.
    EXPECT_EQ(LibOrvid::Analysis::listChannelImages(paths[1]), paths);

    // Without `IMREAD_ANYDEPTH` OpenCV would convert the image to 8 bits, and the comparison with
    // the 16-bit original would be lost.
    const cv::Mat read = cv::imread(paths[0].string(), cv::IMREAD_ANYDEPTH);
    EXPECT_EQ(read.type(), CV_16U);
    // The comparison gives a mask that is nonzero wherever pixels differ, so a count of 0 means
    // equal images.
    EXPECT_EQ(cv::countNonZero(read != chamber.images[0]), 0);
    EXPECT_EQ(read.cols, static_cast<int>(chamber.truth.fieldSize.x()));

    const LibOrvid::Analysis::ChipAllChannels chip(paths);
    EXPECT_EQ(chip.chamberName(), L"C3");
    // File names count channels from 1, the chip from 0: "run_C3_1.tif" is channel 0.
    EXPECT_EQ(chip.channels(), (std::vector<std::size_t>{0, 1, 2}));

    const ChamberTruth truth = truthFromJson(readText(truthPath(spec, folder.path())));
    EXPECT_EQ(truth.droplets.size(), chamber.truth.droplets.size());
    EXPECT_EQ(truth.positives, chamber.truth.positives);
    EXPECT_EQ(truth.chamberTopLeft, chamber.truth.chamberTopLeft);
    EXPECT_DOUBLE_EQ(truth.droplets.back().x, chamber.truth.droplets.back().x);

    const auto config = LibOrvid::Analysis::readConfigFile((folder.path() / "config.yaml").wstring());
    EXPECT_EQ(config, configFor(spec));
    EXPECT_EQ(config.analysedChannels(), (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST(ChamberGenerator, PlacesDropletsInsideTheChamberWithTheirClassesCounted)
{
    ChamberSpec spec = smallChamber(2);
    spec.channels[1].positiveFraction = 0.5;
    const GeneratedChamber chamber = generateChamber(spec);
    const ChamberTruth& truth = chamber.truth;

    EXPECT_EQ(truth.chamberTopLeft, spec.chamberOffset);
    EXPECT_EQ(truth.chamberSize, (LibUtils::SizePoint{523, 347})) << "the version-2 chamber turned";
    // The field is the chamber with a margin on each side: 41 + 523 + 45 = 609 wide and 39 + 347 +
    // 45 = 431 high.
    EXPECT_EQ(truth.fieldSize, (LibUtils::SizePoint{41 + 523 + 45, 39 + 347 + 45}));
    // Hexagonal packing of 18.7 px droplets fills the chamber with a few hundred droplets.
    EXPECT_GT(truth.droplets.size(), 400u);
    EXPECT_LT(truth.droplets.size(), 560u);

    std::vector<std::size_t> positives(2, 0);
    for (const auto& d : truth.droplets) {
        const double r = d.diameter / 2;
        // The whole circle has to lie in the chamber, not just its centre, with one pixel of
        // tolerance at each edge.
        EXPECT_GE(d.x - r, static_cast<double>(truth.chamberTopLeft.x()) - 1);
        EXPECT_GE(d.y - r, static_cast<double>(truth.chamberTopLeft.y()) - 1);
        EXPECT_LE(d.x + r, static_cast<double>(truth.chamberTopLeft.x() + truth.chamberSize.x()) + 1);
        EXPECT_LE(d.y + r, static_cast<double>(truth.chamberTopLeft.y() + truth.chamberSize.y()) + 1);
        ASSERT_EQ(d.positive.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            positives[k] += d.positive[k] ? 1 : 0;
        }
        // A positive droplet's centre is brighter than a negative one's.
        const cv::Point centre(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
        const auto level = chamber.images[1].at<std::uint16_t>(centre);
        // The two ranges, 25000 to 40000 and 8000 to 16000, do not overlap, so a droplet drawn
        // with the wrong class fails.
        EXPECT_GT(level, d.positive[1] ? 25000 : 8000);
        EXPECT_LT(level, d.positive[1] ? 40000 : 16000);
    }
    EXPECT_EQ(positives, truth.positives);
    // Half of the droplets are asked for, so a third is a loose lower bound: of 450 droplets, more
    // than 150 must be positive.
    EXPECT_GT(truth.positives[1], truth.droplets.size() / 3);

    // Between the chamber and the field edge lies the darker background.
    EXPECT_LT(chamber.images[0].at<std::uint16_t>(2, 2), 1500);
}

TEST(ChamberGenerator, SameSeedSameImagesAndDefectsAreCountedApart)
{
    ChamberSpec spec = smallChamber(1);
    spec.saturatedDroplets = 3;
    spec.coalescedDroplets = 2;
    spec.dustArtefacts = 2;
    const GeneratedChamber first = generateChamber(spec);
    const GeneratedChamber second = generateChamber(spec);
    EXPECT_EQ(cv::countNonZero(first.images[0] != second.images[0]), 0);

    std::size_t saturated = 0;
    std::size_t coalesced = 0;
    for (const auto& d : first.truth.droplets) {
        saturated += d.saturated ? 1 : 0;
        coalesced += d.coalesced ? 1 : 0;
        if (d.saturated) {
            const cv::Point centre(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
            // 65535 is the largest value a 16-bit pixel can hold.
            EXPECT_EQ(first.images[0].at<std::uint16_t>(centre), 65535);
        }
    }
    EXPECT_EQ(saturated, 3u);
    EXPECT_EQ(coalesced, 2u);
    EXPECT_EQ(first.truth.artefacts.size(), 2u);
    // The 5 is 3 saturated plus 2 coalesced droplets, which holds only if no droplet has both
    // defects. Dust is listed under artefacts and takes nothing from the droplet count.
    EXPECT_EQ(first.truth.ordinaryDroplets(), first.truth.droplets.size() - 5);

    // Nothing but the seed changes, so every differing pixel comes from it.
    spec.seed = 2;
    const GeneratedChamber other = generateChamber(spec);
    EXPECT_GT(cv::countNonZero(first.images[0] != other.images[0]), 0);
}
