#pragma once
// The hidden 1-D dot plot that renders the page's export images, with the scaled dots of the
// export plots.

#include "visualization/dotplots/Dotplot1d.h"

namespace Vostra::Gui {

class ExportDotplot1d : public Visualization::Dotplots::Dotplot1d {
public:
    ExportDotplot1d(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent);

    QwtPlotCurve* createCurve(std::size_t i) override;
};

} // namespace Vostra::Gui
