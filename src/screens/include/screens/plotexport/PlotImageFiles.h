#pragma once
// What every plot-image writer of the plot export shares: its sub-folder, the checked writing
// of one PNG image at the export's size (150 x 100 mm at 150 dots per inch, 886 x 591 pixels),
// and file names made from texts that come from files, such as population names.

#include <QString>

#include <set>

class QwtPlot;
class QwtPlotRenderer;

namespace Vostra::Gui::PlotImageFiles {

// Creates `folder` in `directory` (which ends with a separator) when it is missing and returns
// `directory` + `folder`; a folder that cannot be made is logged, and the images' own checks
// then fail.
QString makeFolder(const QString& directory, const QString& folder);

// Renders `plot` into `folder` + the native separator + `name` and returns that path. An
// older file of the name goes first. RuntimeError "Unable to write into <path>" when `drawn`
// is false (the plot could not read its droplets), the name is not a portable file name, the
// older file stays, or no non-empty file results.
QString render(QwtPlotRenderer& renderer, QwtPlot& plot, const QString& folder, const QString& name, bool drawn);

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
