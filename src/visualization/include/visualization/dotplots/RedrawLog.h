#pragma once
// The log lines of a plot's redraw: its class name with the drawing time (severity 0), or with
// the cause of a redraw that failed (severity 4); and the end of a complete redraw.

#include <QElapsedTimer>
#include <QtGlobal>

#include <exception>

class QObject;

namespace Vostra::Gui::Visualization::Dotplots {

// "<class> drawn in <milliseconds>ms"
void logDrawn(const QObject* plot, qint64 milliseconds);
// "<class> not drawn: <cause>"
void logNotDrawn(const QObject* plot, const std::exception& error);

// The end of a complete redraw begun at `started`: replots `plot`, marks it clean and logs its
// drawing time.
template <class Plot> void replotAsDrawn(Plot& plot, const QElapsedTimer& started)
{
    plot.replot();
    plot.clearDirty();
    logDrawn(&plot, started.elapsed());
}

} // namespace Vostra::Gui::Visualization::Dotplots
