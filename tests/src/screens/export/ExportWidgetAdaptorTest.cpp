// The export elements that write no table: the chamber images with their scale bar, read back
// pixel by pixel, and the side files under their default names, the .zva of a row holding its
// first chamber's thresholds.

#include "screens/export/ChamberImageFiles.h"
#include "screens/export/ExportWidgetAdaptor.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "testsupport/LogCapture.h"

#include "liborvidgui/style/ScaleBar.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"
#include "liborvidqt/zoning/PosNegThreshold.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <memory>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::ChamberImage;
using LibOrvidQt::Data::ExperimentDataSet;

const std::vector<std::size_t> threeChannels{0, 2, 4};
const QString imagesFolder = QStringLiteral("Zephral Images (.png)");

QImage filledImage(int width, int height, QImage::Format format, quint16 value)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        if (format == QImage::Format_Grayscale16) {
            auto* line = reinterpret_cast<quint16*>(image.scanLine(y));
            std::fill(line, line + width, value);
        } else {
            std::memset(image.scanLine(y), value, static_cast<std::size_t>(width));
        }
    }
    return image;
}

// The image as an experiment file keeps it: its PNG file, decoded when first asked for.
ChamberImage storedPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::shared_ptr<char[]> memory(new char[static_cast<std::size_t>(bytes.size())]);
    std::memcpy(memory.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return ChamberImage::fromPng(std::move(memory), 0, bytes.size());
}

// "Exp1": chamber C1-A1 holds 16-bit images stored as PNG files (grey 30000 of 65535), C1-A2
// decoded 8-bit images (grey 100); channels 0, 2 and 4.
std::unique_ptr<ExperimentDataSet> experimentWithImages()
{
    auto experiment = TestSupport::experimentWithChambers(threeChannels, 2);
    experiment.setName(L"Exp1");
    std::vector<ChamberImage> stored;
    std::vector<ChamberImage> decoded;
    for (std::size_t channel = 0; channel < threeChannels.size(); ++channel) {
        stored.push_back(storedPng(filledImage(1000, 700, QImage::Format_Grayscale16, 30000)));
        decoded.push_back(filledImage(600, 400, QImage::Format_Grayscale8, 100));
    }
    experiment.chamber(Index(0)).setImages(std::move(stored));
    experiment.chamber(Index(1)).setImages(std::move(decoded));
    return TestSupport::dataSetOf(std::move(experiment));
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

class ExportElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(catalogue.load(QStringLiteral(":/translations/liborvidqt_en.qm")));
        QCoreApplication::installTranslator(&catalogue);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&catalogue); }

    QTranslator catalogue;
    QTemporaryDir dir;
};

TEST_F(ExportElements, EveryChamberAndChannelGivesAGreyPictureWithTheScaleBarAtTheBottomRight)
{
    EXPECT_EQ(chamberImageScaleBarLabel(), "1.7 mm");
    {
        // Fonts and the image plugins are loaded once, by a first export of another data set.
        auto warmUp = experimentWithImages();
        QTemporaryDir other;
        ExportWidgetAdaptor(warmUp.get(), nullptr).exportChamberImages(QDir(other.path()));
    }
    auto dataSet = experimentWithImages();
    ExportWidgetAdaptor adaptor(dataSet.get(), nullptr);
    const std::size_t before = heapInUse();
    adaptor.exportChamberImages(QDir(dir.path()));
    const std::size_t after = heapInUse();
    // Three decoded 1000 x 700 16-bit images would stay with 4.2 MB.
    EXPECT_LT(after, before + 2'000'000) << "the data set decoded its stored images";

    QDir folder(dir.filePath(imagesFolder));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 6);
    const struct {
        const char* file;
        QSize size;
        int grey;
    } cases[] = {
        {"Exp1_C1-A1_S1_1.png", {1000, 700}, 30000 / 257}, {"Exp1_C1-A1_S1_3.png", {1000, 700}, 30000 / 257},
        {"Exp1_C1-A1_S1_5.png", {1000, 700}, 30000 / 257}, {"Exp1_C1-A2_S2_1.png", {600, 400}, 100},
        {"Exp1_C1-A2_S2_3.png", {600, 400}, 100},          {"Exp1_C1-A2_S2_5.png", {600, 400}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QImage picture(folder.filePath(QString::fromLatin1(c.file)));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.format(), QImage::Format_Grayscale8);
        EXPECT_NEAR(qGray(picture.pixel(10, 10)), c.grey, 1) << "away from the bar";
        const int right = c.size.width() - 1 - 160;
        const int base = c.size.height() - 1 - 160;
        EXPECT_EQ(qGray(picture.pixel(right - 125, base - 3)), 255) << "the bar is white";
        EXPECT_EQ(qGray(picture.pixel(right - 125, base + 3)), 0) << "in its black outline";
        EXPECT_EQ(qGray(picture.pixel(right - 125, base - 40)), qGray(picture.pixel(10, 10))) << "above it";
        // The label lies below the bar's centre, left of it by 30 pixels.
        int white = 0;
        for (int y = base + 5; y < c.size.height(); ++y) {
            for (int x = right - 200; x < c.size.width(); ++x) {
                white += qGray(picture.pixel(x, y)) == 255 ? 1 : 0;
            }
        }
        EXPECT_GT(white, 100) << "the label's white letters";
    }
}

TEST_F(ExportElements, ASecondRunOverwritesAndAnUnwritableFileOrFolderIsNamed)
{
    auto dataSet = experimentWithImages();
    ExportWidgetAdaptor adaptor(dataSet.get(), nullptr);
    adaptor.exportChamberImages(QDir(dir.path()));
    const QString first = dir.filePath(imagesFolder + "/Exp1_C1-A2_S2_1.png");
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a picture");
    file.close();
    adaptor.exportChamberImages(QDir(dir.path()));
    EXPECT_FALSE(QImage(first).isNull()) << "written over";

    // A picture's name taken by a folder.
    const QString taken = dir.filePath(imagesFolder + "/Exp1_C1-A1_S1_3.png");
    ASSERT_TRUE(QFile::remove(taken));
    ASSERT_TRUE(QDir().mkpath(taken));
    EXPECT_EQ(messageOf([&] { adaptor.exportChamberImages(QDir(dir.path())); }),
              "Unable to write into " + taken.toStdString());

    // The images folder's name taken by a file.
    QTemporaryDir other;
    QFile blocker(other.filePath(imagesFolder));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(messageOf([&] { adaptor.exportChamberImages(QDir(other.path())); }),
              "Unable to create directory " + other.path().toStdString() + "/" + imagesFolder.toStdString());
}

TEST_F(ExportElements, SideFilesTakeTheirDefaultNames)
{
    const struct {
        std::wstring compensation;
        const char* file;
    } cases[] = {{L"", "compensation.zvm"}, {L"m.zvm", "m.zvm"}, {L"m", "m.zvm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto experiment = TestSupport::experimentWithChambers(threeChannels, 2);
        experiment.setName(L"Exp1");
        ExperimentDataSet dataSet;
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{c.compensation, LibOrvid::Compensation(3)}, {}));
        QTemporaryDir target;
        ExportWidgetAdaptor adaptor(&dataSet, nullptr);
        adaptor.exportCompensationFile(QDir(target.path()));
        adaptor.exportConfigurationFile(QDir(target.path()));
        adaptor.exportPlotSettingsFile(QDir(target.path()));
        const QString configuration = QString::fromStdWString(dataSet.config().name);
        ASSERT_FALSE(configuration.isEmpty());
        QStringList expected{QString::fromLatin1(c.file), QStringLiteral("Exp1.zvp"), configuration};
        expected.sort();
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files, QDir::Name), expected);
        for (const auto& name : expected) {
            EXPECT_GT(QFileInfo(target.filePath(name)).size(), 0) << name.toStdString();
        }
    }
}

TEST_F(ExportElements, TheAnalysisFileOfAPooledRowHoldsItsFirstChambersThresholds)
{
    auto experiment = TestSupport::experimentWithChambers(threeChannels, 3);
    experiment.setName(L"Exp1");
    LibOrvidQt::Zoning::PosNegThreshold thresholds(threeChannels, 3, false);
    for (std::size_t chamber = 0; chamber < 3; ++chamber) {
        thresholds.setThreshold(2, chamber, 1000 + 500 * chamber);
    }
    experiment.resetZoning(thresholds);
    experiment.setThresholds(thresholds);
    experiment.createPooling({Index(1), Index(2)});
    auto dataSet = TestSupport::dataSetOf(std::move(experiment));
    ExportWidgetAdaptor adaptor(dataSet.get(), nullptr);

    const QStringList names = adaptor.chamberNames();
    ASSERT_EQ(names.size(), 2) << "chamber 1 and the pooling";
    const QString chamberRow = QString::fromStdWString(dataSet->experiment().chamber(Index(0)).displayName());
    ASSERT_TRUE(names.contains(chamberRow));
    const auto pooled = adaptor.findChamber(names.at(1 - names.indexOf(chamberRow)));
    ASSERT_TRUE(pooled);
    EXPECT_EQ(pooled->chamberNumber(), 1u);
    LogCapture log;
    EXPECT_FALSE(adaptor.findChamber(QStringLiteral("nowhere")));
    EXPECT_EQ(log.count(L"[2] Unable to find a valid index for nowhere"), 1u);

    QTemporaryDir target;
    adaptor.exportAnalysisTemplate(QDir(target.path()), *pooled);
    QFile file(target.filePath(QStringLiteral("Exp1.zva")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto read = LibOrvidQt::IO::readZoningAndPopulationsJson(file.readAll().toStdString());
    ASSERT_TRUE(read);
    EXPECT_EQ(boost::get<LibOrvidQt::Zoning::PosNegThreshold>(read->zoning).thresholdsOfChamber(0).at(2), 1500u);
}

} // namespace
} // namespace Vostra::Gui
