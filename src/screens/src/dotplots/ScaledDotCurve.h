#pragma once
// The dots of the plots that render export images. The renderer draws a plot through a painter
// scaled to the image's resolution, where Qwt draws every symbol as a path; these curves
// composite their dots instead from one symbol image drawn at that scale, placed at each
// point's pixel, which gives the same picture in a fraction of the time.

#include "visualization/dotplots/DotCurve.h"

class QwtPlotCurve;

namespace Vostra::Gui {

class ScaledDotCurve : public Visualization::Dotplots::DotCurve {
protected:
    void drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                     const QRectF& canvasRect, int from, int to) const override;
};

// A scaled curve with the symbol and antialiasing of `shown`, a curve of a shown plot.
QwtPlotCurve* scaledCopyOf(const QwtPlotCurve& shown);

} // namespace Vostra::Gui
