#include "ExportDotplot2d.h"

#include "ScaledDotCurve.h"

#include <memory>

namespace Vostra::Gui {

ExportDotplot2d::ExportDotplot2d(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : Dotplot2d(dataSet, 0, 1, parent, true, true)
{
}

QwtPlotCurve* ExportDotplot2d::createCurve(std::size_t i)
{
    // The shown plots' curve with its symbol, drawn the scaled way.
    const std::unique_ptr<QwtPlotCurve> shown(Dotplot2d::createCurve(i));
    return scaledCopyOf(*shown);
}

} // namespace Vostra::Gui
