#include "ZvrTestSupport.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"

#include <QThread>
#include <QtEndian>

#include <random>

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt;

using Polygons = std::vector<std::vector<Vostra::LibUtils::Polygon>>;

Data::Experiment experimentOfImages(const std::vector<QImage>& images)
{
    Vostra::LibOrvid::ScanningParameters scanning;
    scanning.exposureTimes = {{0, 100}};
    Data::Experiment experiment(L"E", Vostra::TestSupport::channelMap({0}), scanning, L"", {}, L"", boost::none);
    for (std::size_t i = 0; i < images.size(); ++i) {
        Vostra::LibOrvid::Droplet droplet;
        droplet.fluorescence = {{0, 7}};
        experiment.addChamber(Data::Chamber(L"C", L"A" + std::to_wstring(i), L"S", L"",
                                            std::vector<Vostra::LibOrvid::Droplet>(i, droplet), {{0, {}}}, {}, {images[i]},
                                            L"", {}, {}));
    }
    return experiment;
}

Data::ExperimentContent roundTrip(const Data::Experiment& experiment)
{
    return parseZvr(zvrBytes(experiment, {L"", Vostra::LibOrvid::Compensation(1)}, Polygons(experiment.chamberCount())));
}

// Every grey level of both bytes, so that a byte-order slip shows.
QImage grey16()
{
    QImage image(5, 3, QImage::Format_Grayscale16);
    const std::uint16_t levels[] = {0x0000, 0x0001, 0x0100, 0x1234, 0xfffe, 0xffff, 0x00ff, 0xff00};
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[x] = levels[(x + 3 * y) % 8];
        }
    }
    return image;
}

QImage grey8()
{
    QImage image(4, 2, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.scanLine(y)[x] = static_cast<uchar>(x * 85 + y);
        }
    }
    return image;
}

QImage colour()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixel(1, 1, qRgb(255, 0, 128));
    return image;
}

TEST(ZvrImages, EveryImageFormatComesBackWithItsPixelsAndGreyDepth)
{
    struct Case {
        const char* name;
        QImage image;
        QImage::Format readAs;
    };
    const Case cases[] = {{"16-bit grey", grey16(), QImage::Format_Grayscale16},
                          {"8-bit grey", grey8(), QImage::Format_Grayscale8},
                          {"colour", colour(), QImage::Format_RGB32}};
    for (const Case& c : cases) {
        const auto content = roundTrip(experimentOfImages({c.image}));
        const QImage& read = content.experiment.chambers()[0]->image(0);
        EXPECT_EQ(read.format(), c.readAs) << c.name;
        EXPECT_EQ(read.convertToFormat(c.image.format()), c.image) << c.name;
    }
}

// Noise over every level, or a level alone when `spread` is 0.
QImage greyImage(int width, int height, QImage::Format format, std::uint32_t spread, std::uint32_t seed)
{
    QImage image(width, height, format);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t level = spread == 0 ? 0x1234 : random() % spread;
            if (format == QImage::Format_Grayscale16) {
                reinterpret_cast<std::uint16_t*>(image.scanLine(y))[x] = static_cast<std::uint16_t>(level);
            } else {
                image.scanLine(y)[x] = static_cast<uchar>(level);
            }
        }
    }
    return image;
}

// Grey images are written by our own PNG coder: the file's reader and Qt's PNG reader both
// give back every pixel, whatever the shape, across blocks of the coder and data chunks.
TEST(ZvrImages, GreyImagesOfEveryShapeComeBackPixelForPixel)
{
    using F = QImage;
    struct Case {
        const char* name;
        QImage image;
    };
    const Case cases[] = {
        {"one 8-bit pixel", greyImage(1, 1, F::Format_Grayscale8, 256, 1)},
        {"one 16-bit pixel", greyImage(1, 1, F::Format_Grayscale16, 65536, 2)},
        {"odd 8-bit width, rows padded in memory", greyImage(7, 5, F::Format_Grayscale8, 256, 3)},
        {"odd 16-bit width", greyImage(13, 3, F::Format_Grayscale16, 65536, 4)},
        {"one level only", greyImage(40, 30, F::Format_Grayscale16, 0, 5)},
        {"several coder blocks, two data chunks", greyImage(1201, 500, F::Format_Grayscale16, 65536, 6)},
        {"camera-like noise in several blocks", greyImage(999, 301, F::Format_Grayscale16, 300, 7)},
        {"one row longer than a coder block", greyImage(70001, 2, F::Format_Grayscale16, 4096, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto content = roundTrip(experimentOfImages({c.image}));
        const Data::ChamberImage& read = content.experiment.chambers()[0]->images().at(0);
        EXPECT_EQ(read.image(), c.image);
        EXPECT_EQ(QImage::fromData(read.storedPng(), "PNG").convertToFormat(c.image.format()), c.image);
    }
}

// More chambers than are coded ahead of the device: the records still come in their order,
// each with its own image and droplets.
TEST(ZvrImages, ChambersCodedSideBySideAreWrittenInTheirOrder)
{
    const int count = 2 * QThread::idealThreadCount() + 3;
    std::vector<QImage> images;
    for (int i = 0; i < count; ++i) {
        QImage image(3 + i % 4, 2, QImage::Format_Grayscale16);
        image.fill(static_cast<uint>(1000 * i));
        images.push_back(image);
    }
    const auto content = roundTrip(experimentOfImages(images));
    ASSERT_EQ(content.experiment.chamberCount(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Data::Chamber& chamber = *content.experiment.chambers()[i];
        EXPECT_EQ(chamber.chamberId(), L"A" + std::to_wstring(i));
        EXPECT_EQ(chamber.dropletCount(), static_cast<std::size_t>(i));
        EXPECT_EQ(chamber.image(0), images[i]) << "chamber " << i;
    }
}


// The PNG files of an experiment file in their order, each from its signature to the end
// of its end chunk.
std::vector<QByteArray> pngFilesIn(const QByteArray& file)
{
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray end = QByteArray::fromHex("0000000049454e44ae426082");
    std::vector<QByteArray> files;
    for (int at = file.indexOf(signature); at >= 0; at = file.indexOf(signature, at + 1)) {
        files.push_back(file.mid(at, file.indexOf(end, at) + end.size() - at));
    }
    return files;
}

std::uint32_t pngCrc(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffU;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
        }
    }
    return crc ^ 0xffffffffU;
}

TEST(ZvrImages, AChamberThatCannotBeWrittenFarDownTheListFailsTheWrite)
{
    const int count = 2 * QThread::idealThreadCount() + 3;
    auto experiment = experimentOfImages(std::vector<QImage>(count, grey8()));
    experiment.chamber(Vostra::LibOrvid::Index(count - 2)).setValidity(7);
    EXPECT_THROW(zvrBytes(experiment, {L"", Vostra::LibOrvid::Compensation(1)}, Polygons(count)),
                 Vostra::LibUtils::RuntimeError);
}

// A channel image that an archive lacked or could not decode is null: it is saved as the
// marked one-pixel file and opens as a null image again, the images beside it unchanged, and
// saving the opened file again writes the same image files.
TEST(ZvrImages, ANullImageIsSavedAndOpensAsANullImage)
{
    const std::vector<QImage> images{grey8(), QImage(), grey16()};
    const auto experiment = experimentOfImages(images);
    const QByteArray bytes = zvrBytes(experiment, {L"", Vostra::LibOrvid::Compensation(1)}, Polygons(images.size()));
    const auto content = parseZvr(bytes);
    ASSERT_EQ(content.experiment.chamberCount(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(content.experiment.chambers()[i]->image(0), images[i]) << "chamber " << i;
    }
    EXPECT_TRUE(content.experiment.chambers()[1]->image(0).isNull());
    const std::vector<QByteArray> files = pngFilesIn(bytes);
    EXPECT_EQ(pngFilesIn(zvrBytes(content.experiment, content.compensation, content.exclusionPolygons)), files);
    // Any other decoder sees one black pixel.
    ASSERT_EQ(files.size(), 3U);
    const QImage pixel = QImage::fromData(files[1], "PNG");
    EXPECT_EQ(pixel.size(), QSize(1, 1));
    EXPECT_EQ(qGray(pixel.pixel(0, 0)), 0);
}

// The fixture's images were saved by Qt with its own settings: saving the opened file again
// must not code them anew.
TEST(ZvrImages, ImagesOfAnOpenedFileAreSavedAgainAsTheyWereStored)
{
    const QByteArray original = ZvrFixture::smallFile(23, 2, true);
    ASSERT_EQ(pngFilesIn(original).size(), 3U);
    const auto content = parseZvr(original);
    EXPECT_EQ(pngFilesIn(zvrBytes(content.experiment, content.compensation, content.exclusionPolygons)), pngFilesIn(original));
    EXPECT_FALSE(content.experiment.chambers()[0]->image(2).isNull());
}

TEST(ZvrImages, AnImageChunkThatFailsItsChecksumIsRefusedWhenTheFileIsOpened)
{
    QByteArray file = ZvrFixture::smallFile(23, 0, true);
    const int data = file.indexOf("IDAT", file.indexOf("IDAT") + 1) + 6;
    file[data] = static_cast<char>(file[data] ^ 0x10);
    try {
        parseZvr(file);
        FAIL() << "read";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Image 2 of chamber 1 is damaged");
    }
}

// Images are decoded when first shown: data that passes the checksums but does not decode
// opens as a null image.
TEST(ZvrImages, AnImageWithIntactChunksThatDoesNotDecodeOpensAsANullImage)
{
    QByteArray file = ZvrFixture::smallFile(23, 0, true);
    const int type = file.indexOf("IDAT");
    const auto length = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(file.constData() + type - 4));
    file.replace(type + 4, static_cast<int>(length), QByteArray(static_cast<int>(length), '\x55'));
    const quint32 crc = qToBigEndian(pngCrc(file.mid(type, static_cast<int>(length) + 4)));
    file.replace(type + 4 + static_cast<int>(length), 4, QByteArray(reinterpret_cast<const char*>(&crc), 4));
    const auto content = parseZvr(file);
    EXPECT_TRUE(content.experiment.chambers()[0]->image(0).isNull());
    EXPECT_FALSE(content.experiment.chambers()[0]->image(2).isNull());
}

} // namespace
