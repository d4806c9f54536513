#include "screens/export/ChamberImageFiles.h"

#include "liborvidgui/style/ScaleBar.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/display/OrderedTasks.h"
#include "liborvidqt/io/FastPng.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QFile>
#include <QPainter>

#include <utility>
#include <vector>

namespace Vostra::Gui {
namespace {

constexpr int barLength = 250;
constexpr double micrometresPerPixel = 6.7;

LibOrvidGui::ScaleBarGeometry scaleBarGeometry(const QImage& image)
{
    LibOrvidGui::ScaleBarGeometry geometry;
    geometry.corner = image.rect().bottomRight();
    geometry.margin = 160;
    geometry.barLength = barLength;
    geometry.tickWidth = 6;
    geometry.tickHeight = 20;
    geometry.textOffsetX = -30;
    geometry.textOffsetY = 40;
    geometry.fontPointSize = 22;
    geometry.penWidth = 10;
    return geometry;
}

bool isGrey(const QImage& image)
{
    return image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16 ||
           (image.format() == QImage::Format_Indexed8 && image.allGray());
}

QString fileComponent(const std::wstring& text)
{
    return QString::fromStdWString(LibOrvidQt::Data::fileNameComponent(text));
}

// The image of a channel as the chamber holds it, without keeping a decoded copy of a stored
// PNG in the chamber.
QImage sourceImage(const LibOrvidQt::Data::ChamberImage& image)
{
    const QByteArray& png = image.storedPng();
    return png.isNull() ? image.image() : QImage::fromData(png, "PNG");
}

struct ImageFile {
    const LibOrvidQt::Data::ChamberImage* image;
    QString path;
};

void writeImageFile(const ImageFile& file)
{
    const QImage picture = imageWithScaleBar(sourceImage(*file.image));
    const QByteArray png = picture.isNull() ? QByteArray() : LibOrvidQt::IO::encodeFastPng(picture);
    QFile output(file.path);
    if (png.isEmpty() || !output.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        output.write(png) != png.size() || !output.flush()) {
        throw LibUtils::RuntimeError(L"Unable to write into " + file.path.toStdWString());
    }
}

} // namespace

QString chamberImageScaleBarLabel()
{
    return QString::number(barLength * micrometresPerPixel / 1000.0, 'g', 2) + QStringLiteral(" mm");
}

QImage imageWithScaleBar(const QImage& image)
{
    QImage picture = isGrey(image) ? image.convertToFormat(QImage::Format_Grayscale8)
                                   : image.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        return picture;
    }
    QPainter painter(&picture);
    LibOrvidGui::drawScaleBar(&painter, scaleBarGeometry(picture), chamberImageScaleBarLabel());
    return picture;
}

void writeChamberImageFiles(const LibOrvidQt::Data::ExperimentDataSet& dataSet, const QDir& folder)
{
    const auto& experiment = dataSet.experiment();
    const QString experimentPart = fileComponent(experiment.name());
    std::vector<ImageFile> files;
    for (std::size_t number = 0; number < experiment.chamberCount(); ++number) {
        const auto& chamber = experiment.chamber(LibOrvid::Index(number));
        const QString chamberPart = experimentPart + QLatin1Char('_') + fileComponent(chamber.chipId()) +
                                    QLatin1Char('-') + fileComponent(chamber.chamberId()) + QLatin1Char('_') +
                                    fileComponent(chamber.sampleName()) + QLatin1Char('_');
        for (const std::size_t channel : experiment.channelIds()) {
            const auto image = chamber.images().find(channel);
            if (image == chamber.images().end()) {
                LibUtils::log(L"No image of channel " + std::to_wstring(channel + 1) + L" to export for chamber " +
                                  chamber.fullId(),
                              LibUtils::Warning);
                continue;
            }
            files.push_back({&image->second, folder.absoluteFilePath(chamberPart + QString::number(channel + 1) +
                                                                     QStringLiteral(".png"))});
        }
    }
    LibOrvidQt::resultsInPositionOrder(files.size(), [&files](std::size_t position) {
        writeImageFile(files[position]);
        return true;
    });
}

} // namespace Vostra::Gui
