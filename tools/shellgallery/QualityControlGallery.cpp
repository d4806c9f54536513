// The QC screen and the five pages of its re-analysis dialog (the progress pages at their
// first step) over an archive of small generated chambers, and the QC chamber view over the
// demonstration experiment: the screen's form with large flags,
// then with "Show All" off and a pending exclusion polygon, at the large and at the small window size,
// and the re-analysis preview form with small flags.

#include "ShellGallery.h"

#include "screens/experiment/QCWidget.h"
#include "screens/experiment/ReAnalysedExperimentInstaller.h"
#include "screens/qc/QCChamberWidget.h"
#include "screens/qc/ReAnalyzeDialog.h"

#include "chambergen/ChamberGenerator.h"
#include "gallery/Gestures.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "zvxsupport/GeneratedChamberArchive.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

namespace Vostra::ShellGallery {

namespace {

using LibOrvid::Index;

void clickButton(QWidget& widget, const QString& text)
{
    for (auto* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
}

void addScreenForm(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet, QSize size, const QString& name)
{
    Gui::QCChamberWidget view(&dataSet, new QPushButton(QStringLiteral("Re-Analyze")), false, false);
    view.resize(size);
    view.show();
    QCoreApplication::processEvents();
    view.onChamberSelectionChanged({Index(0)});
    clickButton(view, QStringLiteral("Auto"));
    auto& image = *view.chamberView();
    gallery.save(&view, name);
    // A redraw of the annotations drops the marks not yet applied: the polygon comes last.
    for (auto* box : view.findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("Show All")) {
            box->setChecked(false);
        }
    }
    const QPointF centre = dropletsCentre(dataSet);
    Tools::rightClickAt(image, centre + QPointF(-300, -220), true);
    Tools::rightClickAt(image, centre + QPointF(260, -260), true);
    Tools::rightClickAt(image, centre + QPointF(320, 200), true);
    Tools::rightClickAt(image, centre + QPointF(-220, 280), false);
    gallery.save(&view, name + QStringLiteral("_show_all_off"));
}

void addPreviewForm(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    auto* buttons = new QWidget;
    auto* column = new QVBoxLayout(buttons);
    column->addWidget(new QPushButton(QStringLiteral("Apply")));
    column->addWidget(new QPushButton(QStringLiteral("Cancel")));
    Gui::QCChamberWidget view(&dataSet, buttons, true, true);
    view.resize(1100, 620);
    view.show();
    QCoreApplication::processEvents();
    view.onChamberSelectionChanged({Index(1)});
    clickButton(view, QStringLiteral("Auto"));
    gallery.save(&view, QStringLiteral("qc_chamber_view_preview"));
}

// Installs nothing: the gallery shows the screen, not the install.
class NoInstaller : public Gui::ReAnalysedExperimentInstaller {
public:
    void installReAnalysedExperiment(LibOrvidQt::Data::ExperimentContent&&) override {}
};

// Processes events until `done` holds, at most 60 s.
template <class Condition> void waitFor(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void finishBackgroundWork()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void addReAnalysis(Gallery& gallery)
{
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("run.zvx"));
    if (!TestSupport::Zvx::generatedChamberArchive(ChamberGen::smallChamber(2), 3, true).write(archive)) {
        return;
    }
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    dataSet.setExperiment(LibOrvidQt::IO::importZvxArchive(archive));

    NoInstaller installer;
    Gui::QCWidget screen(&dataSet, &installer);
    screen.resize(1500, 900);
    screen.show();
    screen.setChamberSelection({dataSet.sortedIndexOf(Index(1))});
    clickButton(screen, QStringLiteral("Auto"));
    gallery.save(&screen, QStringLiteral("qc_screen"));

    const QSize size(1000, 640);
    {
        Gui::ReAnalyzeDialog dialog(&dataSet, 1, nullptr);
        dialog.resize(size);
        dialog.show();
        gallery.save(&dialog, QStringLiteral("reanalysis_page0_configuration"));
        clickButton(dialog, QStringLiteral("Analyze"));
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("Re-AnalyzeProgressionBar"));
        waitFor([&] { return bar->value() > 0 || dialog.currentPage() != Gui::ReAnalyzeDialog::ChamberProgressPage; });
        gallery.save(&dialog, QStringLiteral("reanalysis_page2_chamber_progress"));
        waitFor([&] { return dialog.currentPage() == Gui::ReAnalyzeDialog::PreviewPage; });
        clickButton(dialog, QStringLiteral("Auto"));
        gallery.save(&dialog, QStringLiteral("reanalysis_page3_preview"));
        clickButton(dialog, QStringLiteral("Apply"));
        auto* overall =
            dialog.findChild<QWidget*>(QStringLiteral("FullReAnalyzeDialogProgressWidget"))->findChild<QProgressBar*>();
        waitFor([&] { return overall->value() > 0; });
        gallery.save(&dialog, QStringLiteral("reanalysis_page4_overall_progress"));
        finishBackgroundWork();
    }
    // The archive gone: the page that asks for its replacement.
    const QString moved = folder.filePath(QStringLiteral("moved.zvx"));
    QFile::rename(archive, moved);
    Gui::ReAnalyzeDialog dialog(&dataSet, 1, nullptr);
    dialog.resize(size);
    dialog.show();
    clickButton(dialog, QStringLiteral("Analyze"));
    gallery.save(&dialog, QStringLiteral("reanalysis_page1_missing_files"));
    finishBackgroundWork();
}

} // namespace

void addQualityControl(Gallery& gallery)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    LibElectronicRecords::RuoService research;
    LibElectronicRecords::userService = &research;
    LibElectronicRecords::fileService = &research;
    addReAnalysis(gallery);
    {
        LibOrvidQt::Data::ExperimentDataSet demo;
        if (loadDemoWithPopulation(demo)) {
            // The QC stage's area in a maximised window of 1920 x 1080 and of 1366 x 768.
            addScreenForm(gallery, demo, QSize(1580, 900), QStringLiteral("qc_chamber_view"));
            addScreenForm(gallery, demo, QSize(1100, 600), QStringLiteral("qc_chamber_view_1366x768"));
            addPreviewForm(gallery, demo);
        }
    }
    LibElectronicRecords::userService = nullptr;
    LibElectronicRecords::fileService = nullptr;
}

} // namespace Vostra::ShellGallery
