#pragma once
// The hidden 2-D dot plot that renders the page's export images. The renderer draws it through
// a painter scaled to the image's resolution, where Qwt draws every symbol as a path; its dots
// are composited instead from one symbol image drawn at that scale, placed at each point's
// pixel, which gives the same picture in a fraction of the time.

#include "visualization/dotplots/Dotplot2d.h"

namespace Vostra::Gui {

class ExportDotplot2d : public Visualization::Dotplots::Dotplot2d {
public:
    ExportDotplot2d(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent);

    QwtPlotCurve* createCurve(std::size_t i) override;
};

} // namespace Vostra::Gui
