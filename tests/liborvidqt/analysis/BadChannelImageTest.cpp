// Damaged or unusable channel images end a run with `error` and a log line naming the file.
#include "RunRecorder.h"

#include "chambergen/ChamberGenerator.h"
#include "liborvidqt/analysis/ZephralVexor.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TemporaryHome.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace Vostra;
using LibOrvidQt::ZephralVexor;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

std::vector<char> bytesOf(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::vector<char>& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A little-endian TIFF header whose only directory declares a width and a height and no pixels.
std::vector<char> tiffHeaderDeclaring(std::uint32_t width, std::uint32_t height)
{
    std::vector<char> bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
    const auto entry = [&bytes](std::uint16_t tag, std::uint32_t value) {
        const std::uint16_t longType = 4;
        for (const std::uint32_t part : {std::uint32_t{tag} | (std::uint32_t{longType} << 16), 1u, value}) {
            for (int shift = 0; shift < 32; shift += 8) {
                bytes.push_back(static_cast<char>((part >> shift) & 0xFF));
            }
        }
    };
    entry(256, width);
    entry(257, height);
    bytes.insert(bytes.end(), 4, 0);
    return bytes;
}

struct BadImage {
    const char* name;
    // Replaces the channel image file; `size` is the size of the reference image.
    std::function<void(const fs::path& file, const cv::Size& size)> damage;
    // What the log line says of it.
    const wchar_t* reason;
};

} // namespace

TEST(BadChannelImage, everyUnusableSecondChannelEndsTheRunWithAnErrorThatNamesTheFile)
{
    ensureApplication();
    TestSupport::TemporaryHome home;
    QTemporaryDir folder;
    const ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(2);
    const auto files = ChamberGen::writeChamber(ChamberGen::generateChamber(spec), folder.path().toStdString());
    const auto config = ChamberGen::configFor(spec);
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(config.m_reference_channel, 0u);
    const fs::path& reference = files[0];
    const fs::path& second = files[1];
    const std::vector<char> original = bytesOf(second);
    const cv::Mat referencePixels = cv::imread(reference.string(), cv::IMREAD_ANYDEPTH);
    ASSERT_EQ(referencePixels.type(), CV_16U);

    const std::vector<BadImage> cases = {
        {"empty", [](const fs::path& file, const cv::Size&) { writeBytes(file, {}); }, L"not a readable TIFF"},
        {"truncated",
         [&original](const fs::path& file, const cv::Size&) {
             writeBytes(file, std::vector<char>(original.begin(), original.begin() + original.size() / 2));
         },
         // The directory of a written TIFF follows its pixels, so the header is cut off.
         L"not a readable TIFF"},
        {"text", [](const fs::path& file, const cv::Size&) { std::ofstream(file) << "grey levels: none\n"; },
         L"not a readable TIFF"},
        {"folder",
         [](const fs::path& file, const cv::Size&) {
             fs::remove(file);
             fs::create_directory(file);
         },
         L"not a regular file"},
        {"smaller than the crop",
         [](const fs::path& file, const cv::Size&) { cv::imwrite(file.string(), cv::Mat(32, 32, CV_16U, 1000)); },
         L"differs from the reference channel's"},
        {"signed 16-bit",
         [](const fs::path& file, const cv::Size& size) { cv::imwrite(file.string(), cv::Mat(size, CV_16S, -100)); },
         L"grey levels are signed"},
        {"float with negatives",
         [](const fs::path& file, const cv::Size& size) { cv::imwrite(file.string(), cv::Mat(size, CV_32F, -0.5)); },
         L"floating-point"},
        {"FIFO",
         [](const fs::path& file, const cv::Size&) {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         L"not a regular file"},
        {"huge header",
         [](const fs::path& file, const cv::Size&) { writeBytes(file, tiffHeaderDeclaring(24000, 24000)); },
         L"declares 24000 x 24000 pixels"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        fs::remove_all(second);
        bad.damage(second, referencePixels.size());
        LogCapture log;
        ZephralVexor runner(nullptr, config);
        RunRecorder recorder(runner);
        runner.run(QString::fromStdString(reference.string()));
        recorder.waitForEnd();
        EXPECT_THAT(recorder.events,
                    ElementsAre("starting", "error Unable to perform analysis, try a new configuration file."));
        EXPECT_EQ(log.count(L"Unusable channel image " + second.wstring() + L": "), 1u) << log.text();
        EXPECT_EQ(log.count(bad.reason), 1u) << log.text();
    }
    fs::remove_all(second);
}
