#include "ExportDotplot1d.h"

#include "ScaledDotCurve.h"

#include <memory>

namespace Vostra::Gui {

ExportDotplot1d::ExportDotplot1d(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : Dotplot1d(dataSet, 0, parent)
{
}

QwtPlotCurve* ExportDotplot1d::createCurve(std::size_t i)
{
    // The shown plots' curve with its symbol, drawn the scaled way.
    const std::unique_ptr<QwtPlotCurve> shown(Dotplot1d::createCurve(i));
    return scaledCopyOf(*shown);
}

} // namespace Vostra::Gui
