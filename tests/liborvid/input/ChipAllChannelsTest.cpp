/*
 * Checks the path from image files on disk to a chip that analysis may use. listChannelImages
 * turns one file path into the list of its chamber's channel files, the ChipAllChannels
 * constructor loads such a list, and addChannelImage stores a single image under the channel read
 * from its path. refuseUnusableChannelImages then throws when a stored grey level leaves [0, 1].
 * Tests on the ChamberFolder fixture write real files; the others pass invented paths together
 * with images built in memory, so they need no disk.
 */
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/ChannelImageChecks.h"
#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

using Vostra::LibImageProcessing::Image;
using Vostra::LibOrvid::Analysis::ChipAllChannels;
using Vostra::LibOrvid::Analysis::listChannelImages;
namespace fs = std::filesystem;

namespace {

// Gives a test a temporary folder of its own. The process id and the test name in the folder name
// keep test processes that run at the same time apart, and TearDown removes the folder with all
// that was written into it.
class ChamberFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("chamber_input_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A one-pixel 16-bit image holding `level`.
    fs::path writeImage(const std::string& name, std::uint16_t level = 0)
    {
        const fs::path path = folder / name;
        // A failed write is reported here, but the path is still returned and the test goes on.
        EXPECT_TRUE(cv::imwrite(path.string(), cv::Mat(1, 1, CV_16U, cv::Scalar(level))));
        return path;
    }

    fs::path folder;
};

// Passes only if addChannelImage throws a std::runtime_error whose message begins with the given
// text: rfind with position 0 can match at the start alone and otherwise returns npos. An
// exception of another type is not caught and fails the calling test.
void expectRefused(ChipAllChannels& chip, const fs::path& path)
{
    try {
        chip.addChannelImage(path, Image::filled({1u, 1u}, 0.0));
        ADD_FAILURE() << "accepted " << path;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("unable to find channel in image path ", 0), 0u) << e.what();
    }
}

} // namespace

// Files belong together when they differ only in the number before .tif, so run_C4_1 (other
// chamber) and other_C3_2 (other run) stay out. Loading scales 16-bit levels to [0, 1]: 65535
// becomes 1.0 and 13107 / 65535 gives 0.2. File numbers 1 to 3 become channels 0 to 2.
TEST_F(ChamberFolder, aFolderOfThreeChannelFilesIsOneChamberWithThreeChannels)
{
    const fs::path first = writeImage("run_C3_1.tif", 65535);
    writeImage("run_C3_2.tif", 13107);
    writeImage("run_C3_3.tif");
    writeImage("run_C4_1.tif");
    writeImage("other_C3_2.tif");

    const auto files = listChannelImages(first);
    ASSERT_EQ(files,
              (std::vector<fs::path>{folder / "run_C3_1.tif", folder / "run_C3_2.tif", folder / "run_C3_3.tif"}));
    // Any of the chamber's files lists the same set.
    EXPECT_EQ(listChannelImages(folder / "run_C3_3.tif"), files);

    ChipAllChannels chip(files);
    EXPECT_EQ(chip.chamberName(), L"C3");
    EXPECT_EQ(chip.channels(), (std::vector<std::size_t>{0u, 1u, 2u}));
    EXPECT_FALSE(chip.empty());
    EXPECT_EQ(chip.imagePaths.at(1), folder / "run_C3_2.tif");
    EXPECT_FLOAT_EQ(static_cast<float>(chip.image(0).at({0u, 0u})), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(chip.rawImage(1).at({0u, 0u})), 0.2f);

    // The working and the raw image are independent copies.
    chip.image(0).set({0u, 0u}, 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(chip.rawImage(0).at({0u, 0u})), 1.0f);

    std::size_t visited = 0;
    // Comparing with the counter before it is raised shows that iteration goes up through the
    // channels 0, 1, 2 without a gap.
    for (const auto& [channel, image] : chip) {
        EXPECT_EQ(channel, visited++);
        EXPECT_EQ(image.size(), (Vostra::LibUtils::SizePoint{1u, 1u}));
    }
    EXPECT_EQ(visited, 3u);
    EXPECT_THROW(chip.image(3), std::out_of_range);
    EXPECT_THROW(chip.rawImage(3), std::out_of_range);
}

// The stem is the path without its last digit and .tif, here x_1, and the numbers 0 to 19 are
// appended to it. That finds x_10 (0), x_12 (2) and x_119 (19), in numeric order; x_120 would need
// 20, and x_2 does not start with the stem.
TEST_F(ChamberFolder, listingTriesTwentyNumbersAfterTheStem)
{
    const fs::path file = writeImage("x_12.tif");
    writeImage("x_10.tif");
    writeImage("x_119.tif");
    writeImage("x_120.tif");
    writeImage("x_2.tif");
    EXPECT_EQ(listChannelImages(file),
              (std::vector<fs::path>{folder / "x_10.tif", folder / "x_12.tif", folder / "x_119.tif"}));

    // Upper-case extensions are not channel images.
    writeImage("run_A1_2.TIF");
    EXPECT_EQ(listChannelImages(writeImage("run_A1_1.tif")), (std::vector<fs::path>{folder / "run_A1_1.tif"}));

    // A path whose file does not exist, with no sibling either, gives an empty list and not an
    // exception.
    EXPECT_TRUE(listChannelImages(folder / "missing_1.tif").empty());
}

// Saturated droplets reach the top of the 16-bit (or 8-bit) range: such images are analysed.
TEST_F(ChamberFolder, imagesWithFullScaleGreyLevelsAreUsable)
{
    const fs::path sixteen = folder / "sat_A1_1.tif";
    cv::Mat levels(2, 2, CV_16U, cv::Scalar(0));
    levels.at<std::uint16_t>(0, 1) = 65535;
    levels.at<std::uint16_t>(1, 0) = 65534;
    ASSERT_TRUE(cv::imwrite(sixteen.string(), levels));
    const fs::path eight = folder / "sat_A1_2.tif";
    ASSERT_TRUE(cv::imwrite(eight.string(), cv::Mat(2, 2, CV_8U, cv::Scalar(255))));

    const ChipAllChannels chip({sixteen, eight});
    EXPECT_NO_THROW(Vostra::LibOrvid::Analysis::refuseUnusableChannelImages(chip, 0));
    // The comparison is exact on purpose of the limit: a full-scale level must come out as 1.0
    // itself, since the next float above it is already refused.
    EXPECT_EQ(chip.images.at(0).mat().at<float>(0, 1), 1.0f);
}

// a1.tif gives channel 0 and run_B2_6.tif channel 5. second_1.tif also maps to channel 0, which is
// taken, so it is dropped without an error.
TEST(ChipAllChannels, channelNumberIsTheSingleDigitBeforeTifMinusOne)
{
    ChipAllChannels chip;
    chip.addChannelImage("/data/a1.tif", Image::filled({1u, 1u}, 0.1));
    chip.addChannelImage("/data/run_B2_6.tif", Image::filled({1u, 1u}, 0.6));
    chip.addChannelImage("/data/second_1.tif", Image::filled({1u, 1u}, 0.9));
    EXPECT_EQ(chip.channels(), (std::vector<std::size_t>{0u, 5u}));
    // The first file of a channel stays, in all three maps.
    EXPECT_EQ(chip.imagePaths.at(0), fs::path("/data/a1.tif"));
    EXPECT_FLOAT_EQ(static_cast<float>(chip.image(0).at({0u, 0u})), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(chip.rawImage(0).at({0u, 0u})), 0.1f);

    // Refused are the digit 0, which has no channel below it, a number of two digits, a letter in
    // place of the digit, and a path that does not end in .tif.
    for (const char* refused : {"/data/run_C3_0.tif", "/data/run_C3_12.tif", "/data/run_C3_x.tif", "1.ti"}) {
        expectRefused(chip, refused);
    }
    // A refused path must leave the chip as it was, with no entry in one map that the others lack.
    EXPECT_EQ(chip.channels(), (std::vector<std::size_t>{0u, 5u}));
    EXPECT_EQ(chip.imagePaths.size(), 2u);
    EXPECT_EQ(chip.rawImages.size(), 2u);
}

// The name needs an underscore before the capital and digits after it. In A_B1_C2_1 the leading A
// has neither, so B1 is the first match; the small b in a_b1_1 does not count. Only the file name
// is searched, so _X1_ in a folder name gives no chamber.
TEST(ChipAllChannels, chamberNameIsTheFirstUnderscoredCapitalWithDigits)
{
    struct Case {
        const char* path;
        const wchar_t* name;
    };
    for (const Case c : {Case{"/d/run_C12_3.tif", L"C12"}, Case{"/d/A_B1_C2_1.tif", L"B1"}, Case{"/d/a_b1_1.tif", L""},
                         Case{"/d_X1_/plain_1.tif", L""}}) {
        ChipAllChannels chip;
        chip.addChannelImage(c.path, Image::filled({1u, 1u}, 0.0));
        EXPECT_EQ(chip.chamberName(), c.name) << c.path;
    }
    EXPECT_EQ(ChipAllChannels().chamberName(), L"");
    EXPECT_TRUE(ChipAllChannels().empty());
}

// The first literal is split after its escapes because a hex escape takes in all hex digits that
// follow: the c of "chantillon" would otherwise become part of \xa9.
TEST(ChipAllChannels, chamberNameOfFileNamesBeyondAscii)
{
    // UTF-8 names, and bytes that are no UTF-8 at all, are ordinary file names here.
    for (const char* path : {"/d/\xc3\xa9"
                             "chantillon_C3_1.tif",
                             "/d/r\xe9"
                             "glage_C3_1.tif"}) {
        ChipAllChannels chip;
        chip.addChannelImage(path, Image::filled({1u, 1u}, 0.0));
        EXPECT_EQ(chip.chamberName(), L"C3") << path;
    }
}

// The channels' grey levels are checked side by side; the refusal names the first channel, in
// channel order, whose levels leave [0, 1].
TEST(ChipAllChannels, theFirstChannelOutsideTheSixteenBitRangeIsRefused)
{
    struct Case {
        const char* what;
        float first;
        float second;
        const char* refused; // nullptr: usable
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first channel's odd value sits in its last pixel and the second channel's in its first
    // pixel. With both outside, a check that reported whichever it met first could name the second
    // file; the expected one is still the first.
    for (const Case c : {Case{"full scale", 1.0F, 0.0F, nullptr}, Case{"second above", 0.5F, 1.5F, "/d/r_A1_2.tif"},
                         Case{"both outside", nan, -0.25F, "/d/r_A1_1.tif"},
                         Case{"first below", -0.0001F, 2.0F, "/d/r_A1_1.tif"}}) {
        ChipAllChannels chip;
        Image first = Image::filled({3u, 2u}, 0.25);
        first.set({2u, 1u}, c.first);
        Image second = Image::filled({3u, 2u}, 0.25);
        second.set({0u, 0u}, c.second);
        chip.addChannelImage("/d/r_A1_1.tif", first);
        chip.addChannelImage("/d/r_A1_2.tif", second);
        try {
            Vostra::LibOrvid::Analysis::refuseUnusableChannelImages(chip, 0);
            EXPECT_EQ(c.refused, nullptr) << c.what;
        } catch (const Vostra::LibUtils::RuntimeError& error) {
            // Has to be an ASSERT: it leaves the test before std::strlen would be given a null
            // pointer.
            ASSERT_NE(c.refused, nullptr) << c.what;
            EXPECT_EQ(error.wideMessage(), L"Unusable channel image " +
                                               std::wstring(c.refused, c.refused + std::strlen(c.refused)) +
                                               L": grey levels outside the 16-bit range")
                << c.what;
        }
    }
}

// The range check decides as OpenCV's cv::checkRange with the bounds 0 and the float after 1,
// for every kind of float, wherever in a chamber-sized channel it lies, and reads a channel
// that is a view into a larger image only within the view.
TEST(ChipAllChannels, theRangeCheckAcceptsWhatOpenCvsRangeCheckAccepts)
{
    const float values[] = {0.0F,
                            -0.0F,
                            std::numeric_limits<float>::denorm_min(),
                            0.5F,
                            1.0F,
                            std::nextafter(1.0F, 2.0F),
                            -std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN()};
    const int rows = 200;
    const int columns = 37;
    for (const float value : values) {
        // Points are (column, row): the first pixel, the last column in a middle row, and the last
        // row. With 37 columns, column 36 is left over after full groups of four or eight pixels.
        for (const cv::Point at : {cv::Point(0, 0), cv::Point(36, 150), cv::Point(5, 199)}) {
            cv::Mat levels(rows, columns, CV_32F, cv::Scalar(0.25));
            levels.at<float>(at) = value;
            // The upper bound of cv::checkRange is exclusive, so the float after 1 is passed to
            // let 1.0 itself through and nothing above it.
            const bool expected = cv::checkRange(levels, true, nullptr, 0.0, std::nextafter(1.0F, 2.0F));
            ChipAllChannels chip;
            chip.addChannelImage("/d/r_A1_1.tif", Image(levels));
            bool accepted = true;
            try {
                Vostra::LibOrvid::Analysis::refuseUnusableChannelImages(chip, 0);
            } catch (const Vostra::LibUtils::RuntimeError&) {
                accepted = false;
            }
            EXPECT_EQ(accepted, expected) << value << " at " << at.x << ", " << at.y;
        }
    }

    // Out-of-range pixels beside and below the view, none in it.
    cv::Mat outer(rows + 1, columns + 2, CV_32F, cv::Scalar(2.0));
    // Writes through to the outer image: its columns 1 to 37 and rows 0 to 199 become 0.75, while
    // columns 0 and 38 and row 200 keep 2.0. Reading on past the end of a view row would meet a
    // 2.0.
    outer(cv::Rect(1, 0, columns, rows)).setTo(0.75);
    ChipAllChannels chip;
    chip.addChannelImage("/d/r_A1_1.tif", Image(outer(cv::Rect(1, 0, columns, rows))));
    // Replaces what addChannelImage stored, so that the check gets an Image made directly from the
    // view.
    chip.images.at(0) = Image(outer(cv::Rect(1, 0, columns, rows)));
    EXPECT_NO_THROW(Vostra::LibOrvid::Analysis::refuseUnusableChannelImages(chip, 0));
}
