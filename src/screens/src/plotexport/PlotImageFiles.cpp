#include "screens/plotexport/PlotImageFiles.h"

#include "gui/helpers/FileNames.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRect>
#include <QSizeF>
#include <QtConcurrent/QtConcurrentRun>

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

namespace Vostra::Gui::PlotImageFiles {

namespace {

// 150 x 100 mm at 150 dots per inch.
const QSizeF imageSize(150, 100);
constexpr double imageResolution = 150;
constexpr double millimetresPerInch = 25.4;

// The plot as QwtPlotRenderer::renderDocument draws it, on an opaque image: the images have
// no transparent part, and PNG files without alpha are written markedly faster.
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
                              return QImageWriter(path, "png").write(image);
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
