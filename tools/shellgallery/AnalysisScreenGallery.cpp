// The analysis screen over a generated experiment of twelve chambers with four selected and
// three populations: once per tab, the 1-D plots in their "Shuffled" order, the 3-D page's
// settings pop-up, and the population editor's pictures. On a
// window system the pictures are grabs of the screen, which show the 3-D scene too; offscreen
// they are the widgets' own pictures, without the 3-D tab.

#include "ShellGallery.h"

#include "screens/analysis/AnalyseDataPlotsWidget.h"
#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/dotplots/Dotplot1dWidget.h"
#include "screens/dotplots/Dotplot3dWidget.h"
#include "screens/plotexport/PlotExporter.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

namespace Vostra::ShellGallery {

void addAnalysisScreen(Gallery& gallery)
{
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb");

    LibOrvidQt::Data::ExperimentDataSet dataSet;
    auto experiment = TestSupport::ExperimentBuilder().channels({0, 2, 4}).chambers(12).dropletsPerChamber(16000).build();
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    dataSet.setThresholdsAndReconnect(dataSet.compensation().compensation, dataSet.channelIds());
    const struct {
        const char* name;
        const char* color;
        LibOrvid::ZoneContainer_t zones;
    } populations[] = {{"EGFR L858R", "#2B4B9B", {1}}, {"KRAS G12D", "#67B32E", {2, 3}}, {"Reference", "#E52620", {4}}};
    for (const auto& population : populations) {
        const auto added = dataSet.addPopulation();
        dataSet.experiment().population(added) = LibOrvidQt::Population::Population(
            LibOrvid::ZoneContainer_t(population.zones), QString::fromUtf8(population.name), QColor(population.color));
        dataSet.onPopulationUpdated(added);
    }
    Gui::PlotExporter exporter(&dataSet);
    {
        // The screen lies in a window of the display's size, as in the main window, which gives it
        // that size even where its pages ask for more (their least widths add up to more than
        // 1366 pixels), so that a picture on a small display shows what the user sees there.
        QWidget window;
        Gui::AnalyseDataWidget screen(&dataSet, &exporter, &window);
        const QRect area = onScreen ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1920, 1000);
        // Without a window manager a window is not maximised: it takes the screen's size itself.
        window.setGeometry(area);
        screen.setGeometry(QRect(QPoint(0, 0), area.size()));
        LibOrvidGui::backgroundRect() = area;
        window.show();
        screen.processNewChannelConfiguration(dataSet.axisParameters());
        // The plot sets of an imported experiment: one page of each kind, without bounds.
        screen.loadNewPlotSets(LibOrvidQt::Data::makeDefaultPlotSets(dataSet.channelIds()));
        // As the central screen does after every open: the permission reaches the zoning panels.
        screen.checkPermissions();
        screen.setChamberSelection({LibOrvidQt::ExperimentMvc::SortedIndex(0), LibOrvidQt::ExperimentMvc::SortedIndex(1),
                                    LibOrvidQt::ExperimentMvc::SortedIndex(2), LibOrvidQt::ExperimentMvc::SortedIndex(3)});
        auto* plots = screen.plotsWidget();
        const char* names[] = {"histogram", "dotplot1d_shuffled", "dotplot2d", "dotplot3d", "population_editor"};
        for (int tab = 0; tab < plots->count(); ++tab) {
            if (!onScreen && tab == 3) {
                continue;
            }
            plots->setCurrentIndex(tab);
            settle(onScreen ? 1500 : 100);
            const QString name = QStringLiteral("analysis_screen_") + QString::fromLatin1(names[tab]);
            if (onScreen) {
                gallery.saveScreen(name);
            } else {
                gallery.save(&screen, name);
            }
        }
        auto* page3d = qobject_cast<Gui::Dotplot3dWidget*>(plots->pages().at(3));
        plots->setCurrentIndex(3);
        settle(onScreen ? 500 : 50);
        gallery.saveModal(QStringLiteral("analysis_screen_dotplot3d_settings"), [page3d] { page3d->openSettings(); });
        // Its 3-D tab is the second scene window, beside the 3-D page's, as in the application.
        addPopulationEditor(gallery, screen);
        plots->setCurrentIndex(1);
        settle(100);
    }
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace Vostra::ShellGallery
