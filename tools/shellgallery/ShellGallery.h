#pragma once
// The areas of the shell, each of which puts its widgets into the gallery.

#include "gallery/Gallery.h"
#include "guitestsupport/AnsweringFileDialogs.h"

#include <QPointF>
#include <QString>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {
class AnalyseDataWidget;
}

namespace Vostra::ShellGallery {

using Tools::Gallery;

// A new widget without parent that paints a white background.
QWidget* whitePage();
// Serves the GUI thread's events for that long, so that what was shown is painted.
void settle(int milliseconds);
// The middle of the first chamber's droplets, in image pixels.
QPointF dropletsCentre(const LibOrvidQt::Data::ExperimentDataSet& dataSet);

using TestSupport::AnsweringFileDialogs;

void addButtons(Gallery& gallery);
void addTabWidgets(Gallery& gallery);
void addLeftMenu(Gallery& gallery);
void addSmallWidgets(Gallery& gallery);
void addMissingFiles(Gallery& gallery);
void addPickModes(Gallery& gallery);
// The stage menu over the stage screens, each stage open and one hovered, and the home page.
void addCentralScreen(Gallery& gallery);
// The main window: plain, with its menus open, frozen, with its pop-ups and the login button.
void addMainWindow(Gallery& gallery);
// A whole screen: only on a window system (xcb), which has a screen to grab.
void addScreen(Gallery& gallery);
// The colour-mode chooser, page navigation, comment panel, swatches and discs of the screens.
void addScreenWidgets(Gallery& gallery);
// The zoning panel under thresholds and polygons, its colour modes and the switch question.
void addZoningPanel(Gallery& gallery);
// The 2-D dot-plot page of the analysis screen and its population attributes pop-up.
void addDotplotPages(Gallery& gallery);
// The chamber image panel of the explore screen.
void addChamberDisplay(Gallery& gallery);
// The demonstration experiment (build/demo/demo.zvr) with thresholds between its clusters and
// the population "Target 3" of the droplets positive in its third channel; false, with the
// reason written, when there is none to read.
bool loadDemoWithPopulation(LibOrvidQt::Data::ExperimentDataSet& dataSet);
// The QC screen and its re-analysis pages over generated chambers, and the QC chamber view
// over the demonstration experiment in both forms.
void addQualityControl(Gallery& gallery);
// The explore screen over the demonstration experiment: a population, picked zones, a polygon.
void addExploreScreen(Gallery& gallery);
// The base of the result-graph pages and its settings box.
void addResultGraphs(Gallery& gallery);
// The histogram page on page 2 of 3 and the result graphs over one and over twelve chambers.
void addResultScreens(Gallery& gallery);
// The signature page unsigned, signed, without the right and with samples not flagged.
void addSignaturePage(Gallery& gallery);
// The export form in both modes, the report tab unsigned and signed, the form's questions and
// the pop-ups that end a run, at 1920 x 1080 and 1366 x 768.
void addExportScreen(Gallery& gallery);
// The failure pop-ups of the I/O menu.
void addIoMenu(Gallery& gallery);
// The questions and failures of the central screen's experiment tasks.
void addExperimentTasks(Gallery& gallery);
// Every picture of the resources on contact sheets, light and dark.
void addPictures(Gallery& gallery);
// The spillover compensation pop-up: its chamber table and threshold page.
void addCompensation(Gallery& gallery);
// The analysis screen once per tab, over twelve chambers with four selected, and the 3-D
// page's settings pop-up.
void addAnalysisScreen(Gallery& gallery);
// The population editor of the shown analysis screen: browsing, editing with specific negatives,
// each viewer tab with a selection, and the specific-negatives example.
void addPopulationEditor(Gallery& gallery, Gui::AnalyseDataWidget& screen);
// The results table folded and unfolded and the chamber list with its flags, at both
// resolutions.
void addExperimentTables(Gallery& gallery);
// The Edit Experiment and Result Table pages, and the pooling question.
void addTablePages(Gallery& gallery);
// The PDF report of the signed report experiment as report.pdf in `folder`, and its pages.
void addReport(Gallery& gallery, const QDir& folder);
// The splash screen and the started application, on the home page and on the demonstration
// experiment.
void addStartup(Gallery& gallery);

} // namespace Vostra::ShellGallery
