#include "ChamberViewLooks.h"

#include "gallery/Gallery.h"
#include "gallery/Gestures.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/GeneratedExperiment.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include <QApplication>

namespace Vostra::Tools {

namespace {

using Gui::Visualization::ChamberWidgets::ChamberWithAnnotationsWidget;
using Gui::Visualization::ChamberWidgets::ChamberWithPopulationWidget;
using LibOrvid::Index;

// A generated small chamber with a few dust specks, a stored exclusion square in its upper
// left part, and a population of the droplets positive in channel 1.
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> galleryDataSet()
{
    auto spec = ChamberGen::smallChamber(2);
    spec.dustArtefacts = 4;
    const auto generated = ChamberGen::generateChamber(spec);
    auto experiment = TestSupport::generatedExperiment(generated, 1, L"Gallery");
    experiment.setName(L"Gallery");
    const auto population = experiment.addPopulation();
    experiment.population(population).zones = {2, 3};
    experiment.population(population).color = QColor("#2B4B9B");
    const std::size_t channels = experiment.channelCount();
    const QPoint corner(generated.truth.chamberTopLeft.x(), generated.truth.chamberTopLeft.y());
    std::vector<std::vector<LibUtils::Polygon>> polygons{
        {TestSupport::squarePolygon(corner.x() + 40, corner.y() + 40, corner.x() + 120, corner.y() + 110)}};
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), {L"", LibOrvid::Compensation(channels)}, std::move(polygons)));
    return dataSet;
}

template <class View> void showChamber(View& view)
{
    view.resize(760, 560);
    view.show();
    QApplication::processEvents();
    view.onChamberSelectionChanged({Index(0)});
    view.autoAdjust();
}

} // namespace

void chamberViewLooks(Gallery& gallery)
{
    const auto dataSet = galleryDataSet();
    const auto& droplets = dataSet->experiment().chamber(Index(0)).droplets();
    const QPointF middle(droplets[droplets.size() / 2].position.x(), droplets[droplets.size() / 2].position.y());
    {
        ChamberWithAnnotationsWidget view(dataSet.get(), false, nullptr);
        showChamber(view);
        view.displayPopulation(LibOrvidQt::Population::Index(0));
        rightClickAt(view, middle, false); // one droplet excluded, pending
        // A polygon of four vertices, pending, and one being drawn.
        rightClickAt(view, middle + QPointF(60, -60), true);
        rightClickAt(view, middle + QPointF(140, -50), true);
        rightClickAt(view, middle + QPointF(150, 20), true);
        rightClickAt(view, middle + QPointF(70, 30), false);
        rightClickAt(view, middle + QPointF(-150, 40), true);
        rightClickAt(view, middle + QPointF(-80, 90), true);
        moveTo(view, middle + QPointF(-160, 120));
        gallery.save(&view, QStringLiteral("chamber_annotations"));
        view.scale(4, 4);
        view.centerOn(middle + QPointF(40, 0));
        gallery.save(&view, QStringLiteral("chamber_annotations_zoomed"));
    }
    {
        ChamberWithPopulationWidget view(dataSet.get(), nullptr);
        showChamber(view);
        // Zones 2 and 3 (positive in channel 1) picked on the plot of channels 0 and 1.
        view.onPopulationSelected(LibOrvidQt::PopulationSelection(std::vector<std::size_t>{2, 3}, 0, 1));
        gallery.save(&view, QStringLiteral("chamber_population"));
        // The droplets positive in channel 1, as a dot-plot polygon, then excluded.
        view.onPopulationSelected(
            LibOrvidQt::PopulationSelection(QPolygonF({{0, 4000}, {20000, 4000}, {20000, 20000}, {0, 20000}}), 0, 1));
        view.excludeCurrentPopulation();
        view.scale(2, 2);
        view.centerOn(middle);
        gallery.save(&view, QStringLiteral("chamber_population_excluded"));
    }
}

} // namespace Vostra::Tools
