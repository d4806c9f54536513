// The 2-D dot-plot page of the analysis screen over a generated twelve-chamber experiment: four
// colours, a selected population, one plot with its heat map, page 2 of 3; and the pop-up that
// names the population of a new polygon.

#include "ShellGallery.h"

#include "screens/dotplots/Dotplot2dWidget.h"
#include "screens/populations/PopulationAttributesPopup.h"
#include "screens/widgets/PlotNavigationWidget.h"
#include "screens/zoning/ZoningWidget.h"

#include "datamodelsupport/Dotplot2dPages.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <memory>

namespace Vostra::ShellGallery {

namespace {

using LibOrvidQt::Data::ExperimentDataSet;
using TestSupport::Dotplot2dPages::entry;
using TestSupport::Dotplot2dPages::page;
using LibOrvidQt::Data::PlotBounds;
using LibOrvidQt::Data::PlotPosition;

// Builds the data set in a fixed order: the experiment goes in first, the thresholds are then set
// from what the data set holds, and the populations are added last, because they are written into
// the experiment already in place.
void load(ExperimentDataSet& dataSet)
{
    auto experiment = TestSupport::ExperimentBuilder()
                          .channels({0, 2, 4})
                          .chambers(12)
                          .dropletsPerChamber(3000)
                          .spillover(0, 2, 0.08)
                          .spillover(2, 4, 0.05)
                          .build();
    experiment.setName(L"EGFR panel");
    // The channel count is read here, before the next statement moves the experiment away;
    // afterwards the local object could no longer be relied on for it.
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    dataSet.setThresholdsAndReconnect(dataSet.compensation().compensation, dataSet.channelIds());
    const struct {
        const char* name;
        const char* color;
        std::size_t zone;
    } populations[] = {{"EGFR L858R", "#2B4B9B", 1}, {"KRAS G12D", "#67B32E", 3}};
    for (const auto& population : populations) {
        // addPopulation returns the index of the new entry, which is then overwritten in place.
        // That write goes straight into the experiment, so onPopulationUpdated has to follow with
        // the same index to report the change.
        const auto added = dataSet.addPopulation();
        dataSet.experiment().population(added) = LibOrvidQt::Population::Population(
            {population.zone}, QString::fromUtf8(population.name), QColor(population.color));
        dataSet.onPopulationUpdated(added);
    }
}

} // namespace

void addDotplotPages(Gallery& gallery)
{
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    {
        // Declared before the holder, so it is destroyed after it: the screen inside the holder
        // keeps working on a pointer to this data set.
        ExperimentDataSet dataSet;
        load(dataSet);
        std::unique_ptr<QWidget> holder(whitePage());
        auto* layout = new QVBoxLayout(holder.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* screen = new Gui::Dotplot2dWidget(&dataSet, nullptr, holder.get());
        layout->addWidget(screen);
        holder->resize(1600, 1000);
        holder->show();
        screen->processNewChannelConfiguration(dataSet.axisParameters());
        // Three pages of three plots each, so there is a page on either side of the one shown.
        // Only the first plot of the second page gets explicit bounds, 0 to 9500 on both axes.
        screen->loadNewPlotSets({page(entry(0, 2), entry(4, 2), entry(0, 4)),
                                 page(entry(0, 2, PlotBounds(0, 9500, 0, 9500)), entry(2, 4), entry(4, 0)),
                                 page(entry(2, 0), entry(4, 0), entry(4, 2))});
        screen->onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1), LibOrvid::Index(2)});
        // One click leads from page 1 to page 2 of 3. The button is found by object name and used
        // unchecked, so renaming it would crash here.
        screen->findChild<QPushButton*>(QStringLiteral("next_page_btn"))->click();
        dataSet.populationModel()->selectionChangedInSomeView(LibOrvidQt::Population::Index(0));
        screen->plot(PlotPosition{0U, 1U})->updateHeatmapSettings({true, 3});
        QApplication::processEvents();
        gallery.save(holder.get(), QStringLiteral("dotplot2d_page"));

        // exec blocks the callback until the pop-up closes, so the picture has to be taken while
        // the pop-up's own event loop runs.
        gallery.saveModal(QStringLiteral("population_attributes_popup"), [&] {
            Gui::Populations::PopulationAttributesPopup popup(&dataSet.experiment().populations(), screen);
            popup.setPopulation(QStringLiteral("New Population"), QColor(179, 124, 78, 255), boost::none);
            popup.exec();
        });
    }
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace Vostra::ShellGallery
