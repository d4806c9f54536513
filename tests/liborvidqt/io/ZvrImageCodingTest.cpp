#include "ZvrTestSupport.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"

#include <QThread>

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
        experiment.addChamber(Data::Chamber(L"C", L"A" + std::to_wstring(i), L"S", L"",
                                            std::vector<Vostra::LibOrvid::Droplet>(i), {{0, {}}}, {}, {images[i]},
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

TEST(ZvrImages, AChamberThatCannotBeWrittenFarDownTheListFailsTheWrite)
{
    const int count = 2 * QThread::idealThreadCount() + 3;
    std::vector<QImage> images(count, grey8());
    images[count - 2] = QImage();
    EXPECT_THROW(zvrBytes(experimentOfImages(images), {L"", Vostra::LibOrvid::Compensation(1)}, Polygons(count)),
                 Vostra::LibUtils::RuntimeError);
}

} // namespace
