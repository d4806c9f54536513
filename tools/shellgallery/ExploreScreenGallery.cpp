// The explore screen over the demonstration experiment: a population chosen, zones picked on
// the first plot and a polygon drawn on the second, each revealed on the chamber image.

#include "ShellGallery.h"

#include "screens/experiment/ExploreWidget.h"
#include "screens/explore/DotplotPolygonTripletHolder.h"
#include "screens/explore/ExploreChamberDisplay.h"
#include "screens/widgets/PopulationCombo.h"

#include "guitestsupport/PlotMouse.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

#include <qwt_scale_div.h>

namespace Vostra::ShellGallery {

namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;

// Finds the buttons by their visible text, so it works only while "Auto" is shown untranslated;
// this gallery installs no translator of its own.
void autoContrast(QWidget& widget)
{
    for (auto* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Auto")) {
            button->click();
        }
    }
}

} // namespace

void addExploreScreen(Gallery& gallery)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    // Both global pointers refer to this local object and are cleared before it goes out of scope.
    LibElectronicRecords::RuoService research;
    LibElectronicRecords::userService = &research;
    LibElectronicRecords::fileService = &research;
    {
        // The inner block destroys the screen and then the data set before the service pointers
        // are cleared below.
        LibOrvidQt::Data::ExperimentDataSet demo;
        // If the demonstration cannot be loaded, no picture is saved, but the pointers are still
        // cleared.
        if (loadDemoWithPopulation(demo)) {
            Gui::ExploreWidget screen(&demo);
            const auto axes = demo.axisParameters();
            // The screen learns its channels and axes before it is shown and before a chamber is
            // selected, so the selection meets plots that are already configured.
            screen.processNewChannelConfiguration(axes);
            screen.onAxisUpdated(axes);
            screen.checkPermissions();
            screen.resize(1900, 1000);
            screen.show();
            QCoreApplication::processEvents();
            screen.setChamberSelection({SortedIndex(0)});
            QCoreApplication::processEvents();
            // Runs after the chamber selection and its events, so that the contrast is computed on
            // the image of the selected chamber.
            autoContrast(screen);
            auto& display = *screen.display();

            display.populationCombo()->findChild<QComboBox*>()->setCurrentIndex(0);
            QCoreApplication::processEvents();
            gallery.save(&screen, QStringLiteral("explore_screen_population"));

            // A click on the double negatives of the first plot picks their zone.
            auto* first = display.triplet()->plots().front();
            // The point is taken as a tenth of each axis's upper bound, so it follows the scale of
            // the data: with axes ending at 10000 it is (1000, 1000).
            TestSupport::leftClick(*first, QPointF(0.1 * first->axisScaleDiv(QwtPlot::xBottom).upperBound(),
                                                   0.1 * first->axisScaleDiv(QwtPlot::yLeft).upperBound()));
            QCoreApplication::processEvents();
            gallery.save(&screen, QStringLiteral("explore_screen_zones"));

            // Needs at least two plots in the triplet, the second of this class; the cast result
            // is used without a check.
            auto* second = qobject_cast<Gui::Visualization::Dotplots::Dotplot2dWithZonesAndPolygon*>(
                display.triplet()->plots().at(1));
            const double x = second->axisScaleDiv(QwtPlot::xBottom).upperBound();
            const double y = second->axisScaleDiv(QwtPlot::yLeft).upperBound();
            // Four corners of a rectangle, without repeating the first. With both axes ending at
            // 10000 it spans 4500 to 9500 each way, which keeps it clear of the low corner clicked
            // on the first plot.
            second->addNewPolygon({QPointF(0.45 * x, 0.45 * y), QPointF(0.95 * x, 0.45 * y),
                                   QPointF(0.95 * x, 0.95 * y), QPointF(0.45 * x, 0.95 * y)});
            QCoreApplication::processEvents();
            gallery.save(&screen, QStringLiteral("explore_screen_polygon"));

            // Only the size changes, so this picture shows the same population, zone and polygon
            // state in a smaller layout. The screen itself is 1200 by 640; the picture's name
            // carries a larger size.
            screen.resize(1200, 640);
            QCoreApplication::processEvents();
            gallery.save(&screen, QStringLiteral("explore_screen_1366x768"));
        }
    }
    LibElectronicRecords::userService = nullptr;
    LibElectronicRecords::fileService = nullptr;
}

} // namespace Vostra::ShellGallery
