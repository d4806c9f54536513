// The explore screen's panels: the chamber image panel over a small generated experiment,
// with and without the right to exclude droplets, and, over the demonstration experiment
// (build/demo/demo.zvr, when scripts/run or vexor-demo-experiment has generated it), the
// panel with a population and a pending exclusion polygon, and the polygon triplet of dot
// plots with a polygon whose droplets the panel beside it reveals.

#include "ShellGallery.h"

#include "screens/explore/ChamberDisplay.h"
#include "screens/explore/DotplotPolygonTripletHolder.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/UniformThresholds.h"
#include "gallery/Gestures.h"
#include "gui/resources/ResourcePaths.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTranslator>

#include <qwt_scale_div.h>

#include <exception>
#include <iostream>

namespace Vostra::ShellGallery {

namespace {

using LibOrvid::Index;

// The droplets positive in the third channel, the most frequent positives of the demo.
const LibOrvid::ZoneContainer_t demoPopulationZones{4, 5, 6, 7};
const QColor demoPopulationColor(QStringLiteral("#A6539B"));
constexpr std::size_t demoThreshold = 16000;

void addPanelsOnGeneratedChambers(Gallery& gallery)
{
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    auto experiment = TestSupport::experimentWithChambers({0, 2, 4}, 2);
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));

    for (const bool mayExclude : {true, false}) {
        Gui::ChamberDisplay panel(&dataSet);
        panel.processNewChannelConfiguration({});
        panel.setExclusionEnabled(mayExclude);
        panel.resize(1100, 700);
        gallery.save(&panel, mayExclude ? QStringLiteral("chamber_display") : QStringLiteral("chamber_display_read_only"));
    }
}

// A click on the panel's "Auto" contrast button, as the user brightens the dim pictures.
void autoContrast(Gui::ChamberDisplay& panel)
{
    for (auto* button : panel.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Auto")) {
            button->click();
        }
    }
}

void addChamberDisplayOnDemo(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    Gui::ChamberDisplay panel(&dataSet);
    panel.processNewChannelConfiguration(dataSet.axisParameters());
    panel.resize(1300, 900);
    panel.show();
    QCoreApplication::processEvents();
    panel.onChamberSelectionChanged({Index(0)});
    panel.onPopulationSelected(LibOrvidQt::PopulationSelection(LibOrvid::ZoneContainer_t(demoPopulationZones),
                                                               demoPopulationColor));
    autoContrast(panel);
    auto& view = *panel.chamberView();
    // A pending exclusion polygon of four vertices around the middle of the chamber.
    const QPointF centre = dropletsCentre(dataSet);
    Tools::rightClickAt(view, centre + QPointF(-220, -160), true);
    Tools::rightClickAt(view, centre + QPointF(180, -200), true);
    Tools::rightClickAt(view, centre + QPointF(240, 150), true);
    Tools::rightClickAt(view, centre + QPointF(-160, 210), false);
    gallery.save(&panel, QStringLiteral("chamber_display_demo"));
    view.scale(3, 3);
    view.centerOn(centre);
    gallery.save(&panel, QStringLiteral("chamber_display_demo_zoomed"));
}

// The polygon triplet beside the chamber display, wired as the explore screen wires them: the
// polygon drawn on the first plot is revealed on the chamber image.
void addTripletOnDemo(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* triplet = new Gui::DotplotPolygonTripletHolder(&host);
    triplet->buildPlots(&dataSet);
    auto* panel = new Gui::ChamberDisplay(&dataSet, &host);
    layout->addWidget(triplet);
    layout->addWidget(panel, 1);
    QObject::connect(triplet, &Gui::DotplotPolygonTripletHolder::updatePolygonVertices, panel,
                     &Gui::ChamberDisplay::onPopulationSelected);
    QObject::connect(triplet, &Gui::DotplotPolygonTripletHolder::polygonRemoved, panel,
                     &Gui::ChamberDisplay::onClearPopulationSelection);

    const auto axes = dataSet.axisParameters();
    triplet->processNewChannelConfiguration(axes);
    panel->processNewChannelConfiguration(axes);
    host.resize(1500, 1350);
    host.show();
    QCoreApplication::processEvents();
    triplet->onChamberSelectionChanged({Index(0)});
    panel->onChamberSelectionChanged({Index(0)});
    QCoreApplication::processEvents();
    autoContrast(*panel);

    // Around the droplets positive in the first plot's x channel only.
    auto* first = triplet->plots().front();
    const double x = first->axisScaleDiv(QwtPlot::xBottom).upperBound();
    const double y = first->axisScaleDiv(QwtPlot::yLeft).upperBound();
    first->addNewPolygon({QPointF(0.45 * x, 0.02 * y), QPointF(0.95 * x, 0.02 * y), QPointF(0.95 * x, 0.3 * y),
                          QPointF(0.45 * x, 0.3 * y)});
    gallery.save(triplet, QStringLiteral("dotplot_triplet_polygon"));
    gallery.save(&host, QStringLiteral("dotplot_triplet_polygon_revealed"));
}

} // namespace

QPointF dropletsCentre(const LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    const auto& droplets = dataSet.experiment().chamber(Index(0)).droplets();
    QRectF bounds;
    for (const auto& droplet : droplets) {
        bounds |= QRectF(QPointF(droplet.position.x(), droplet.position.y()), QSizeF(1, 1));
    }
    return bounds.center();
}

// The demonstration experiment with thresholds between its clusters and a population of
// demoPopulationZones; false, with the reason written, when there is none to read.
bool loadDemoWithPopulation(LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    const QString demo = QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../demo/demo.zvr")));
    if (!QFileInfo::exists(demo)) {
        std::cerr << "no build/demo/demo.zvr (scripts/run generates it): the screens on it are left out\n";
        return false;
    }
    try {
        auto content = LibOrvidQt::IO::ZvrFileReadWrite::read(demo);
        auto& experiment = content.experiment;
        // Between the negative and positive clusters of all three channels.
        TestSupport::applyUniformThresholds(experiment, demoThreshold);
        const auto population = experiment.addPopulation();
        experiment.population(population).zones = demoPopulationZones;
        experiment.population(population).color = demoPopulationColor;
        experiment.population(population).name = QStringLiteral("Target 3");
        dataSet.setExperiment(std::move(content));
        return true;
    } catch (const std::exception& error) {
        std::cerr << "the demonstration experiment cannot be read: " << error.what() << "\n";
        return false;
    }
}

void addChamberDisplay(Gallery& gallery)
{
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    LibOrvidQt::Data::registerDataSetMetaTypes();
    LibElectronicRecords::RuoService research;
    LibElectronicRecords::userService = &research;
    LibElectronicRecords::fileService = &research;

    addPanelsOnGeneratedChambers(gallery);
    LibOrvidQt::Data::ExperimentDataSet demo;
    if (loadDemoWithPopulation(demo)) {
        addChamberDisplayOnDemo(gallery, demo);
        addTripletOnDemo(gallery, demo);
    }

    LibElectronicRecords::userService = nullptr;
    LibElectronicRecords::fileService = nullptr;
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace Vostra::ShellGallery
