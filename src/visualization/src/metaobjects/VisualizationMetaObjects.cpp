// Registry of this library's GUI classes. To register a class you build, include its header
// and add one line `&YourClass::staticMetaObject,` to the list; the meta-object table test
// then holds it to its row of the contract table (tests/src/metaobjects).

#include "visualization/metaobjects/VisualizationMetaObjects.h"

#include "visualization/chamberviews/AbstractChamberVisualizationWidgetWithPixmap.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"
#include "visualization/dotplots/QwtDotplot.h"

namespace Vostra::Gui {

MetaObjectList visualizationMetaObjects()
{
    return {
        &Visualization::ChamberWidgets::AbstractChamberVisualizationWidgetWithPixmap::staticMetaObject,
        &Visualization::ChamberWidgets::ChamberWithAnnotationsWidget::staticMetaObject,
        &Visualization::ChamberWidgets::ChamberWithPopulationWidget::staticMetaObject,
        &Visualization::Dotplots::QwtDotplot::staticMetaObject,
    };
}

} // namespace Vostra::Gui
