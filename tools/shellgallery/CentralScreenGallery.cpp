// The central screen at two window sizes, with each stage open, with a hovered stage and with
// the home page over it.

#include "ShellGallery.h"

#include "shell/CentralScreen.h"
#include "shell/centraltabwidget/GraphicSceneWithClick.h"
#include "shell/centraltabwidget/Menu.h"
#include "shell/centraltabwidget/TabItem.h"

#include "screens/plotexport/PlotExporter.h"

#include "liborvidgui/BackgroundRect.h"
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
        LibOrvidGui::backgroundRect() = QRect(QPoint(0, 0), size);
        gallery.saveModal(QStringLiteral("home_page") + suffix, [&central] {
            central.displayHomePage({QStringLiteral("/data/runs/2026-03-12 HER2 panel.zvr"),
                                     QStringLiteral("/data/runs/plate 7 duplex.zvx"),
                                     QStringLiteral("/data/archive/validation run.zvr")});
        });
    }
}

} // namespace Vostra::ShellGallery
