#pragma once
// What every plot-image writer of the plot export shares: its sub-folder, the checked writing
// of one PNG image at the export's size (150 x 100 mm at 150 dots per inch, 886 x 591 pixels),
// and file names made from texts that come from files, such as population names.

#include <QFuture>
#include <QSizeF>
#include <QString>

#include <set>
#include <utility>
#include <vector>

class QwtPlot;
class QwtPlotRenderer;

namespace Vostra::Gui::PlotImageFiles {

// The export's images: 150 x 100 mm at 150 dots per inch.
constexpr QSizeF imageSize(150, 100);
constexpr int imageResolution = 150;

// Creates `folder` in `directory` (which ends with a separator) when it is missing and returns
// `directory` + `folder`; a folder that cannot be made is logged, and the images' own checks
// then fail.
QString makeFolder(const QString& directory, const QString& folder);

// The images of one writer's run: each is drawn at once on the calling thread (the plots' own)
// and coded and written on the global thread pool, so that drawing the next one overlaps.
// Whatever happens, every image started is complete when the batch is gone.
class ImageBatch {
public:
    explicit ImageBatch(QwtPlotRenderer& renderer);
    ImageBatch(const ImageBatch&) = delete;
    ImageBatch& operator=(const ImageBatch&) = delete;
    // Waits for the images still being written.
    ~ImageBatch();

    // Draws `plot` for `folder` + the native separator + `name` and returns that path. An
    // older file of the name goes first. RuntimeError "Unable to write into <path>" at once
    // when `drawn` is false (the plot could not read its droplets), the name is not a portable
    // file name or the older file stays.
    QString add(QwtPlot& plot, const QString& folder, const QString& name, bool drawn);
    // Waits for every image; RuntimeError "Unable to write into <path>" for the first one that
    // is not a non-empty file.
    void finish();

private:
    QwtPlotRenderer& m_renderer;
    std::vector<std::pair<QString, QFuture<bool>>> m_writes;
};

// The file stems one writer gives in one run: a text's stem is the text with "_" for each " ",
// then sanitised; a stem that is empty, not portable as "<stem>.png" or already given in the
// run gets "_" + `number`, again until it is new. No two stems of a run are equal.
class UniqueFileStems {
public:
    QString stemOf(const QString& text, int number);

private:
    std::set<QString> m_given;
};

} // namespace Vostra::Gui::PlotImageFiles
