#include "screens/plotexport/PlotImageFiles.h"

#include "gui/helpers/FileNames.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSizeF>
#include <QtConcurrent/QtConcurrentRun>

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>

namespace Vostra::Gui::PlotImageFiles {

namespace {

constexpr double millimetresPerInch = 25.4;

// The plot as QwtPlotRenderer::renderDocument draws it, on an opaque image: the images have
// no transparent part.
QImage renderOpaque(QwtPlotRenderer& renderer, QwtPlot& plot)
{
    const QRect area = QRectF(QPointF(0, 0), imageSize / millimetresPerInch * imageResolution).toRect();
    QImage image(area.size(), QImage::Format_RGB32);
    const int dotsPerMetre = qRound(imageResolution / millimetresPerInch * 1000.0);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&plot, &painter, area);
    painter.end();
    return image;
}

// The image (RGB, 8 bits a sample) as a PNG file at `path`: every row against the row above
// and run-length deflate, which on plot pictures (rows of a few flat colours) is several times
// faster than Qt's adaptive filters at a size within a third of its smallest. Whether the
// file is complete. Only plain data lives here: libpng reports an error by a long jump.
bool writeRgbPng(const QImage& image, const QByteArray& path)
{
    FILE* file = std::fopen(path.constData(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, static_cast<png_uint_32>(image.dotsPerMeterX()),
                 static_cast<png_uint_32>(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int row = 0; row < image.height(); ++row) {
        png_write_row(png, image.constScanLine(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

[[noreturn]] void failWith(const QString& path)
{
    throw LibUtils::RuntimeError(L"Unable to write into " + path.toStdWString());
}

} // namespace

QString makeFolder(const QString& directory, const QString& folder)
{
    const QString path = directory + folder;
    if (!QFileInfo(path).isDir() && !QDir(directory).mkdir(folder)) {
        LibUtils::log((QStringLiteral("Failed to create the export directory: ") + path).toStdWString(),
                      LibUtils::Info);
    }
    return path;
}

ImageBatch::ImageBatch(QwtPlotRenderer& renderer) : m_renderer(renderer) {}

ImageBatch::~ImageBatch()
{
    for (auto& [path, write] : m_writes) {
        write.waitForFinished();
    }
}

QString ImageBatch::add(QwtPlot& plot, const QString& folder, const QString& name, bool drawn)
{
    const QString path = folder + QDir::separator() + name;
    if (!drawn || !isValidFileName(name) || (QFileInfo::exists(path) && !QFile::remove(path))) {
        failWith(path);
    }
    m_writes.emplace_back(path, QtConcurrent::run([image = renderOpaque(m_renderer, plot), path] {
                              return writeRgbPng(image.convertToFormat(QImage::Format_RGB888), QFile::encodeName(path));
                          }));
    return path;
}

void ImageBatch::finish()
{
    auto writes = std::move(m_writes);
    m_writes.clear();
    for (auto& [path, write] : writes) {
        write.waitForFinished();
    }
    for (auto& [path, write] : writes) {
        const QFileInfo image(path);
        if (!write.result() || !image.isFile() || image.size() == 0) {
            failWith(path);
        }
    }
}

QString UniqueFileStems::stemOf(const QString& text, int number)
{
    QString stem = sanitizeFileName(QString(text).replace(QLatin1Char(' '), QLatin1Char('_')));
    const auto acceptable = [this](const QString& candidate) {
        return !candidate.isEmpty() && m_given.count(candidate) == 0
            && isValidFileName(candidate + QStringLiteral(".png"));
    };
    // A stem that no suffix makes portable stops after a few tries; its image then fails.
    for (int tries = 0; !acceptable(stem) && tries < 8; ++tries) {
        stem += QLatin1Char('_') + QString::number(number);
    }
    m_given.insert(stem);
    return stem;
}

} // namespace Vostra::Gui::PlotImageFiles
