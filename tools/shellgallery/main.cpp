#include "ShellGallery.h"

#include "gui/style/ApplicationFont.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv)
{
    using namespace Vostra::ShellGallery;
    return Vostra::Tools::runGallery(argc, argv, QString(), [](Gallery& gallery) {
        // The pictures show the widgets in the font the application runs with.
        Vostra::Gui::installApplicationFont();
        addButtons(gallery);
        addTabWidgets(gallery);
        addLeftMenu(gallery);
        addSmallWidgets(gallery);
        addMissingFiles(gallery);
        addPickModes(gallery);
        addCentralScreen(gallery);
        addMainWindow(gallery);
        addScreen(gallery);
        addScreenWidgets(gallery);
        addZoningPanel(gallery);
        addDotplotPages(gallery);
        addChamberDisplay(gallery);
        addQualityControl(gallery);
        addExploreScreen(gallery);
        addResultGraphs(gallery);
        addResultScreens(gallery);
        addExperimentTables(gallery);
        addTablePages(gallery);
        addSignaturePage(gallery);
        addExportScreen(gallery);
        addIoMenu(gallery);
        addExperimentTasks(gallery);
        addCompensation(gallery);
        addPictures(gallery);
        // Its 3-D scene window is the only one this program makes.
        addAnalysisScreen(gallery);
        addStartup(gallery);
        // The gallery's folder is the first argument.
        addReport(gallery, QDir(QCoreApplication::arguments().value(1)));
    });
}
