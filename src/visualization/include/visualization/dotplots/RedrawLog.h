#pragma once
// The log lines of a plot's redraw: its class name with the drawing time (severity 0), or with
// the cause of a redraw that failed (severity 4).

#include <QtGlobal>

#include <exception>

class QObject;

namespace Vostra::Gui::Visualization::Dotplots {

// "<class> drawn in <milliseconds>ms"
void logDrawn(const QObject* plot, qint64 milliseconds);
// "<class> not drawn: <cause>"
void logNotDrawn(const QObject* plot, const std::exception& error);

} // namespace Vostra::Gui::Visualization::Dotplots
