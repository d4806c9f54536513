// The central screen at two window sizes, with each stage open and with a hovered stage.

#include "ShellGallery.h"

#include "shell/CentralScreen.h"
#include "shell/centraltabwidget/GraphicSceneWithClick.h"
#include "shell/centraltabwidget/Menu.h"
#include "shell/centraltabwidget/TabItem.h"

#include "screens/plotexport/PlotExporter.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QSize>

namespace Vostra::ShellGallery {

namespace {

// A mouse move over the middle of stage `index`, as the view would send it.
void hoverStage(Gui::CentralScreen& central, int index)
{
    auto* scene = central.menu()->scene();
    Gui::CentralTabWidget::TabItem* stage = scene->stages().at(index);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setScenePos(stage->mapToScene(stage->boundingRect().center()));
    QCoreApplication::sendEvent(scene, &move);
}

} // namespace

void addCentralScreen(Gallery& gallery)
{
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    Gui::PlotExporter exporter(&dataSet);
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
        Gui::CentralScreen central(&dataSet, &exporter);
        central.resize(size);
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        const std::size_t subTabs[] = {0, 1, 0, 1, 0};
        for (int stage = 0; stage < 5; ++stage) {
            central.openItem(static_cast<std::size_t>(stage), subTabs[stage]);
            gallery.save(&central, QStringLiteral("central_screen_stage%1").arg(stage) + suffix);
        }
        central.openItem(2, 0);
        hoverStage(central, 3);
        gallery.save(&central, QStringLiteral("central_screen_hovered") + suffix);
    }
}

} // namespace Vostra::ShellGallery
