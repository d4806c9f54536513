#include "screens/plotexport/PlotImageFiles.h"

#include "gui/helpers/FileNames.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSizeF>

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

namespace Vostra::Gui::PlotImageFiles {

namespace {

// 150 x 100 mm at 150 dots per inch.
const QSizeF imageSize(150, 100);
constexpr int imageResolution = 150;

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

QString render(QwtPlotRenderer& renderer, QwtPlot& plot, const QString& folder, const QString& name, bool drawn)
{
    const QString path = folder + QDir::separator() + name;
    bool written = drawn && isValidFileName(name) && (!QFileInfo::exists(path) || QFile::remove(path));
    if (written) {
        renderer.renderDocument(&plot, path, imageSize, imageResolution);
        const QFileInfo image(path);
        written = image.isFile() && image.size() > 0;
    }
    if (!written) {
        throw LibUtils::RuntimeError(L"Unable to write into " + path.toStdWString());
    }
    return path;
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
