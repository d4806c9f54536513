// Registry of this library's GUI classes. To register a class you build, include its header
// and add one line `&YourClass::staticMetaObject,` to the list; the meta-object table test
// then holds it to its row of the contract table (tests/src/metaobjects).

#include "visualization/metaobjects/VisualizationMetaObjects.h"

#include "visualization/chamberviews/AbstractChamberVisualizationWidgetWithPixmap.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"
#include "visualization/dotplots/AbstractDotplot.h"
#include "visualization/dotplots/AbstractDotplot2d.h"
#include "visualization/dotplots/BasicDotplot1d.h"
#include "visualization/dotplots/CompensationDotplot2d.h"
#include "visualization/dotplots/Dotplot1d.h"
#include "visualization/dotplots/HistogramPlot.h"
#include "visualization/dotplots/HistogramWidget.h"
#include "visualization/dotplots/ManualDotplot1d.h"
#include "visualization/dotplots/PlotSettingsWidget.h"
#include "visualization/dotplots/Dotplot2d.h"
#include "visualization/dotplots/Dotplot2dWithZones.h"
#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"
#include "visualization/dotplots/QwtDotplot.h"
#include "visualization/dotplots/ZoningDotPlot.h"
#include "visualization/dotplots3d/Dotplot3d.h"
#include "visualization/matrix/MatrixWidget.h"
#include "visualization/resultplots/AbstractPlotBar.h"
#include "visualization/resultplots/ConcentrationPlotBar.h"
#include "visualization/resultplots/UDotPlot.h"
#include "visualization/rosace/Rosace.h"

namespace Vostra::Gui {

// Returns the addresses of the static meta-objects that moc generates for these widget classes.
// They are static data: no widget is created here, the pointers stay valid while the program runs,
// and nobody may delete them. Taking an address also makes the linker keep the code that defines
// it when this library is linked statically.
MetaObjectList visualizationMetaObjects()
{
    // A class needs its own Q_OBJECT macro before it is listed. Without it the name still
    // compiles, because staticMetaObject is then inherited, and the entry would silently be a
    // second copy of the base class's meta-object. Base classes do not cover their subclasses:
    // AbstractPlotBar and ConcentrationPlotBar each have an entry. Qualify an entry by the
    // namespace of the class rather than by the folder of its header; ConcentrationPlotBar, for
    // instance, comes from resultplots but lives in Dotplots.
    return {
        &Visualization::ChamberWidgets::AbstractChamberVisualizationWidgetWithPixmap::staticMetaObject,
        &Visualization::ChamberWidgets::ChamberWithAnnotationsWidget::staticMetaObject,
        &Visualization::ChamberWidgets::ChamberWithPopulationWidget::staticMetaObject,
        &Visualization::Dotplots::AbstractDotplot::staticMetaObject,
        &Visualization::Dotplots::AbstractDotplot2d::staticMetaObject,
        &Visualization::Dotplots::CompensationDotplot2d::staticMetaObject,
        &Visualization::Dotplots::Dotplot3d::staticMetaObject,
        &Visualization::Dotplots::PlotSettingsWidget::staticMetaObject,
        &Visualization::Dotplots::Dotplot2d::staticMetaObject,
        &Visualization::Dotplots::Dotplot2dWithZones::staticMetaObject,
        &Visualization::Dotplots::Dotplot2dWithZonesAndPolygon::staticMetaObject,
        &Visualization::Dotplots::QwtDotplot::staticMetaObject,
        &Visualization::Dotplots::ZoningDotPlot::staticMetaObject,
        &Visualization::Dotplots::BasicDotplot1d::staticMetaObject,
        &Visualization::Dotplots::Dotplot1d::staticMetaObject,
        &Visualization::Dotplots::ManualDotplot1d::staticMetaObject,
        &Visualization::Dotplots::HistogramWidget::staticMetaObject,
        &Visualization::Dotplots::HistogramPlot::staticMetaObject,
        &Visualization::MatrixWidget::staticMetaObject,
        &Visualization::Dotplots::AbstractPlotBar::staticMetaObject,
        &Visualization::Dotplots::ConcentrationPlotBar::staticMetaObject,
        &Visualization::Dotplots::UDotPlot::staticMetaObject,
        &Visualization::Rosace::staticMetaObject,
    };
}

} // namespace Vostra::Gui
