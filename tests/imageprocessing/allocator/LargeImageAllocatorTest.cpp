/*
 * Tests the allocator for large OpenCV images and the vector that shares its huge-page handling.
 * The same operations run under OpenCV's standard allocator and under the large one, and pixels
 * and steps must match. Other tests check that caller-owned memory is left alone, that large
 * buffers are advised for huge pages and given up on release, and that repeated installation keeps
 * one allocator. The default allocator is process-wide state that stays installed after a test, so
 * no test may rely on finding the standard one.
 */
#include "imageprocessing/LargeBuffer.h"
#include "imageprocessing/LargeImageAllocator.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Vostra::LibImageProcessing::LargeImageAllocator;
using Vostra::LibImageProcessing::useLargeImageAllocator;

// Taken from the allocator so that the checks follow it. The shapes listed further down are
// written for 4 MiB and would need changing by hand.
constexpr std::size_t kLarge = LargeImageAllocator::kLargeBufferBytes;
constexpr std::size_t kHugePage = LargeImageAllocator::kHugePageBytes;

std::uintptr_t addressOf(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// OpenCV's standard allocator is the default while this lives.
class StandardAllocatorScope {
public:
    // The previous allocator is saved before the switch and put back by the destructor. The
    // setting is shared by the whole process, so scopes must not overlap between threads.
    StandardAllocatorScope() : m_previous(cv::Mat::getDefaultAllocator())
    {
        cv::Mat::setDefaultAllocator(cv::Mat::getStdAllocator());
    }
    ~StandardAllocatorScope() { cv::Mat::setDefaultAllocator(m_previous); }
    StandardAllocatorScope(const StandardAllocatorScope&) = delete;
    StandardAllocatorScope& operator=(const StandardAllocatorScope&) = delete;

private:
    cv::MatAllocator* m_previous;
};

// What a test compares of a Mat made by an operation.
struct Result {
    std::vector<uchar> bytes;
    std::vector<std::size_t> steps;
    bool continuous = false;
    const cv::MatAllocator* allocator = nullptr;
    std::uintptr_t address = 0;
    std::size_t byteSize = 0;
};

Result describe(const cv::Mat& mat)
{
    Result result;
    result.continuous = mat.isContinuous();
    result.byteSize = mat.total() * mat.elemSize();
    // Rows with gaps between them cannot be copied as one block; bytes then stays empty, and the
    // test checks continuity on its own.
    if (result.continuous) {
        result.bytes.assign(mat.data, mat.data + result.byteSize);
    }
    for (int i = 0; i < mat.dims; ++i) {
        result.steps.push_back(mat.step[i]);
    }
    // A Mat without a buffer record, such as an empty one, reports no allocator.
    result.allocator = mat.u ? mat.u->currAllocator : nullptr;
    result.address = addressOf(mat.data);
    return result;
}

struct ShapeCase {
    const char* name;
    std::vector<int> sizes;
    int type;
    // Depth of the convertTo result, which keeps the number of channels.
    int convertedDepth;
};

// Adds the border on both sides of each dimension: {3, 5} with a border of 1 becomes {5, 7}.
std::vector<int> grownBy(std::vector<int> sizes, int border)
{
    for (int& size : sizes) {
        size += 2 * border;
    }
    return sizes;
}

// The end of a range is exclusive: size 5 with border 1 gives 1 to 4, three elements. Sizes must
// exceed twice the border, or the range is empty; the smallest side used here is 3, which leaves
// one element.
std::vector<cv::Range> rangesWithin(const std::vector<int>& sizes, int border)
{
    std::vector<cv::Range> ranges;
    for (int size : sizes) {
        ranges.emplace_back(border, size - border);
    }
    return ranges;
}

// Made by the current default allocator: a filled source, its clone, its conversion, a copy of
// its interior (a ROI) and the source copied into the interior of a larger zero Mat.
std::vector<Result> runOperations(const ShapeCase& shape)
{
    const int dims = static_cast<int>(shape.sizes.size());
    cv::Mat source(dims, shape.sizes.data(), shape.type);
    // The fixed seed gives both runs the same pixels. Values stay below 200, so they fit each type
    // in the list, and so does half of them plus 3 after the conversion.
    cv::RNG(7).fill(source, cv::RNG::UNIFORM, 0, 200);

    const cv::Mat clone = source.clone();
    cv::Mat converted;
    source.convertTo(converted, shape.convertedDepth, 0.5, 3.0);
    cv::Mat interior;
    // The copy gets a buffer of its own, without the gaps the region has inside the source.
    source(rangesWithin(shape.sizes, 1).data()).copyTo(interior);
    const std::vector<int> canvasSizes = grownBy(shape.sizes, 1);
    cv::Mat canvas = cv::Mat::zeros(dims, canvasSizes.data(), shape.type);
    // The canvas is one element larger on each side, so its interior has exactly the source's size
    // and the copy lands in the canvas's own memory.
    source.copyTo(canvas(rangesWithin(canvasSizes, 1).data()));

    // Described before the release below, which takes the source's pixels away.
    std::vector<Result> results{describe(source), describe(clone), describe(converted), describe(interior),
                                describe(canvas)};
    source.release();
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source.u, nullptr);
    return results;
}

class LargeImageAllocatorShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(LargeImageAllocatorShapes, SamePixelsAsTheStandardAllocatorAndLargeBuffersOnHugePages)
{
    const ShapeCase& shape = GetParam();
    // The scope ends with the lambda, so the standard allocator is no longer the default when the
    // second run starts. Later cases find the large allocator already installed, and the scope
    // sets it aside for this run.
    const std::vector<Result> expected = [&] {
        StandardAllocatorScope standard;
        return runOperations(shape);
    }();
    useLargeImageAllocator();
    const std::vector<Result> actual = runOperations(shape);

    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("result " + std::to_string(i));
        // Expected for small buffers too: the installed allocator is recorded whatever the size.
        EXPECT_EQ(actual[i].allocator, cv::Mat::getDefaultAllocator());
        EXPECT_TRUE(actual[i].continuous);
        EXPECT_EQ(actual[i].steps, expected[i].steps);
        EXPECT_TRUE(actual[i].bytes == expected[i].bytes);
        // The size of each result decides, not that of the source. The case just below the
        // threshold has 2048 x 2047 = 4192256 bytes, but its canvas of 2050 x 2049 = 4200450 bytes
        // is over it and must be aligned.
        if (actual[i].byteSize >= kLarge) {
            EXPECT_EQ(actual[i].address % kHugePage, 0u);
        }
    }
}

// 4 MiB of CV_8U is 2048 x 2048: the threshold and just below it.
INSTANTIATE_TEST_SUITE_P(SmallAndLarge, LargeImageAllocatorShapes,
                         testing::Values(ShapeCase{"Small8U", {3, 5}, CV_8UC1, CV_32F},
                                         ShapeCase{"Small32FC3", {17, 33}, CV_32FC3, CV_16U},
                                         ShapeCase{"JustBelowThreshold8U", {2048, 2047}, CV_8UC1, CV_8U},
                                         ShapeCase{"AtThreshold8U", {2048, 2048}, CV_8UC1, CV_16S},
                                         ShapeCase{"Large32F", {1100, 1001}, CV_32FC1, CV_64F},
                                         ShapeCase{"Large16UC3", {800, 901}, CV_16UC3, CV_32F},
                                         ShapeCase{"Small3D64F", {4, 5, 6}, CV_64FC1, CV_32F},
                                         ShapeCase{"Large3D32FC2", {3, 450, 501}, CV_32FC2, CV_16U},
                                         ShapeCase{"Small4D16S", {3, 4, 5, 6}, CV_16SC1, CV_8U}),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

struct UserDataCase {
    const char* name;
    int rows;
    int cols;
    std::size_t rowStep; // CV_AUTOSTEP: rows as wide as their pixels
};

class LargeImageAllocatorUserData : public testing::TestWithParam<UserDataCase> {};

// Caller-owned pixels are used where they are, with the caller's row step, and never freed: a
// free or unmap of this vector's memory fails under the address sanitizer or on the next access.
TEST_P(LargeImageAllocatorUserData, UsesAndKeepsTheCallersMemory)
{
    const UserDataCase& c = GetParam();
    const std::size_t pixelBytes = 3;
    // Nine columns of three bytes make a row of 27 bytes, or 32 where the case asks for padding.
    // The storage includes the padding, so seven padded rows take 224 bytes.
    const std::size_t rowStep = c.rowStep == CV_AUTOSTEP ? c.cols * pixelBytes : c.rowStep;
    std::vector<uchar> storage(rowStep * static_cast<std::size_t>(c.rows), 0xAB);

    const LargeImageAllocator allocator;
    const int sizes[] = {c.rows, c.cols};
    // Both input and output: allocate is expected to replace CV_AUTOSTEP with the real step, here
    // the row and pixel widths checked below.
    std::size_t steps[] = {c.rowStep, CV_AUTOSTEP};
    cv::UMatData* data = allocator.allocate(2, sizes, CV_8UC3, storage.data(), steps, cv::ACCESS_RW, cv::USAGE_DEFAULT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data, storage.data());
    EXPECT_EQ(data->origdata, storage.data());
    EXPECT_TRUE(data->flags & cv::UMatData::USER_ALLOCATED);
    EXPECT_EQ(steps[0], rowStep);
    EXPECT_EQ(steps[1], pixelBytes);
    EXPECT_EQ(data->size, storage.size());
    // Gives back the record made by allocate; the pixels still belong to the vector, which is read
    // again at the end.
    allocator.deallocate(data);

    useLargeImageAllocator();
    {
        // The same rule seen through cv::Mat: a header over the caller's pixels is cloned and
        // released while the vector lives on.
        cv::Mat wrapped(c.rows, c.cols, CV_8UC3, storage.data(), rowStep);
        cv::Mat copy = wrapped.clone();
        // countNonZero takes a single channel, so the three channels are laid out as one. The
        // comparison marks bytes that differ, and none may.
        EXPECT_EQ(cv::countNonZero(copy.reshape(1) != 0xAB), 0);
        wrapped.release();
    }
    // Counts the whole storage, so a write into the row padding would show as well.
    EXPECT_EQ(std::count(storage.begin(), storage.end(), uchar{0xAB}), static_cast<std::ptrdiff_t>(storage.size()));
}

INSTANTIATE_TEST_SUITE_P(SmallAndLarge, LargeImageAllocatorUserData,
                         testing::Values(UserDataCase{"SmallContinuous", 7, 9, CV_AUTOSTEP},
                                         UserDataCase{"SmallPaddedRows", 7, 9, 32},
                                         UserDataCase{"LargeContinuous", 1200, 1300, CV_AUTOSTEP},
                                         UserDataCase{"LargePaddedRows", 1200, 1300, 4096}),
                         [](const testing::TestParamInfo<UserDataCase>& info) { return std::string(info.param.name); });

// The mapping of this process that holds `address`, with its kernel flags ("hg": advised for
// huge pages).
struct Mapping {
    std::uintptr_t start = 0;
    // The first address after the mapping, not part of it.
    std::uintptr_t end = 0;
    std::vector<std::string> flags;
    bool has(const std::string& flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }
};

// Reads smaps, where a header line such as "7f0000000000-7f0000400000 rw-p" opens each mapping and
// attribute lines like "VmFlags:" follow. Returns nothing when no mapping holds the address.
std::optional<Mapping> mappingHolding(std::uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::optional<Mapping> found;
    // Carries the answer from a header line to the attribute lines that belong to it.
    bool holding = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first)) {
            continue;
        }
        // Attribute names end in a colon, address ranges do not.
        if (first.back() == ':') {
            // holding is tested first, so found is dereferenced just after it has been set.
            for (std::string flag; holding && first == "VmFlags:" && fields >> flag;) {
                found->flags.push_back(flag);
            }
            continue;
        }
        const std::size_t dash = first.find('-');
        const std::uintptr_t start = std::stoull(first.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(first.substr(dash + 1), nullptr, 16);
        holding = start <= address && address < end;
        if (holding) {
            found = Mapping{start, end, {}};
        }
    }
    return found;
}

// The small Mat has 40000 bytes and the large one 6144000, one on each side of the threshold.
TEST(LargeImageAllocator, AdvisesLargeBuffersForHugePagesAndUnmapsThemOnRelease)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    useLargeImageAllocator();
    cv::Mat small(100, 100, CV_32F, cv::Scalar(1.0));
    cv::Mat large(1024, 1500, CV_32F, cv::Scalar(1.0));
    // Kept as numbers, because release() clears the Mat's pointers and the address is looked up
    // once more afterwards.
    const std::uintptr_t start = addressOf(large.data);
    const std::uintptr_t end = addressOf(large.dataend);

    const std::optional<Mapping> mapping = mappingHolding(start);
    ASSERT_TRUE(mapping.has_value());
    EXPECT_TRUE(mapping->has("hg"));
    // Bounds rather than equality, as the kernel may merge neighbouring mappings with equal flags
    // and a mapping may be larger than the pixels.
    EXPECT_LE(mapping->start, start);
    EXPECT_GE(mapping->end, end);
    const std::optional<Mapping> smallMapping = mappingHolding(addressOf(small.data));
    ASSERT_TRUE(smallMapping.has_value());
    EXPECT_FALSE(smallMapping->has("hg"));

    large.release();
    const std::optional<Mapping> after = mappingHolding(start);
    // The address may be unmapped or already taken by something else, so a mapping without the
    // flag is accepted as well.
    EXPECT_FALSE(after.has_value() && after->has("hg"));
}

// Four threads install at once and are joined before the default is read. A further call must then
// leave the same object in place.
TEST(LargeImageAllocator, InstallsOneAllocatorForTheProcess)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(useLargeImageAllocator);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    cv::MatAllocator* const installed = cv::Mat::getDefaultAllocator();
    EXPECT_NE(dynamic_cast<LargeImageAllocator*>(installed), nullptr);
    useLargeImageAllocator();
    EXPECT_EQ(cv::Mat::getDefaultAllocator(), installed);
}

} // namespace

// Lets a vector grow across the threshold one element at a time, so its values have to survive the
// moves from small buffers to a large one.
TEST(LargeVector, LargeBuffersGetHugePageMappingsOfTheirOwnAndKeepTheirValuesAsTheyGrow)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    using Vostra::LibImageProcessing::LargeVector;
    LargeVector<std::uint32_t> small(1000, 7);
    LargeVector<std::uint32_t> grown;
    // One element more than fills the threshold: 1048577 values of four bytes for 4 MiB.
    for (std::uint32_t i = 0; i < kLarge / sizeof(std::uint32_t) + 1; ++i) {
        grown.push_back(i);
    }
    const std::uintptr_t start = addressOf(grown.data());
    EXPECT_EQ(start % kHugePage, 0u);
    const std::optional<Mapping> mapping = mappingHolding(start);
    ASSERT_TRUE(mapping.has_value());
    EXPECT_TRUE(mapping->has("hg"));
    EXPECT_GE(mapping->end, addressOf(grown.data() + grown.size()));
    // Gathers the comparison in one flag, instead of one expectation for each of about a million
    // elements.
    bool kept = true;
    for (std::uint32_t i = 0; i < grown.size(); ++i) {
        kept = kept && grown[i] == i;
    }
    EXPECT_TRUE(kept);
    const std::optional<Mapping> smallMapping = mappingHolding(addressOf(small.data()));
    ASSERT_TRUE(smallMapping.has_value());
    EXPECT_FALSE(smallMapping->has("hg"));

    // Assigning an empty vector gives up the large buffer, whereas clear() on a standard vector
    // would keep its capacity.
    grown = LargeVector<std::uint32_t>();
    const std::optional<Mapping> after = mappingHolding(start);
    EXPECT_FALSE(after.has_value() && after->has("hg"));
}
