#pragma once
// The image writers of a plot screen in the application's registry: the screen's
// writeChamberImages and writeAllChambersImages under its plot kind. A writer whose screen is
// gone writes nothing and returns no folder.

#include "screens/plotexport/PlotExporter.h"

#include <QPointer>
#include <QString>

namespace Vostra::Gui {

// Nothing without an exporter.
template <class Screen> void registerImageWriters(PlotExporter* exporter, int kind, Screen* screen)
{
    if (exporter == nullptr) {
        return;
    }
    QPointer<Screen> page(screen);
    exporter->addPerChamberExporter(kind, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                 const QString& directory, const QString& file_prefix) {
        return page.isNull() ? QString() : page->writeChamberImages(renderer, chambers, directory, file_prefix);
    });
    exporter->addAllChambersExporter(kind, [page](QwtPlotRenderer* renderer, const QList<LibOrvid::Index>& chambers,
                                                  const QString& directory, const QString& file_prefix) {
        return page.isNull() ? QString() : page->writeAllChambersImages(renderer, chambers, directory, file_prefix);
    });
}

} // namespace Vostra::Gui
