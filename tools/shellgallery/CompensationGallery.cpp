// The spillover compensation screen over an experiment with spillover, idle and previewing a
// matrix; and its pop-up over an experiment of control chambers: the chamber table with the
// boxes the sample types tick, and the threshold page for three and for six channels.

#include "ShellGallery.h"

#include "screens/compensation/CompensationChamberSelection.h"
#include "screens/compensation/CompensationComputationWidget.h"
#include "screens/compensation/CompensationWidget.h"
#include "screens/compensation/CompensationWidget2d.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::ShellGallery {

namespace {

using LibOrvidQt::Data::ExperimentDataSet;

std::wstring label(std::size_t channels, std::size_t positive)
{
    std::wstring text(channels, L'N');
    if (positive < channels) {
        text[positive] = L'P';
    }
    return text;
}

// A negative control, one positive control per channel and two samples, with spillover
// from each channel into the next.
void loadControls(ExperimentDataSet& dataSet, const std::vector<std::size_t>& channels)
{
    TestSupport::ExperimentBuilder builder;
    const auto n = channels.size();
    builder.channels(channels).chambers(n + 3).dropletsPerChamber(3000);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        builder.spillover(channels[k], channels[k + 1], 0.15);
    }
    builder.positiveOnlyIn(0, {}).sampleTypes(0, label(n, n));
    for (std::size_t k = 0; k < n; ++k) {
        builder.positiveOnlyIn(k + 1, {channels[k]}).sampleTypes(k + 1, label(n, k));
    }
    auto experiment = builder.build();
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

// Opens the pop-up, lets `prepare` act on its content, writes it as <name>.png and closes it.
void savePopUp(Gallery& gallery, ExperimentDataSet& dataSet, QWidget* window, const QString& name,
               const std::function<void(Gui::CompensationComputationWidget*)>& prepare)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&gallery, poll, name, prepare] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        prepare(modal->findChild<Gui::CompensationComputationWidget*>());
        // The plots draw on their first showing.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300) {
            QApplication::processEvents();
        }
        gallery.save(modal, name);
        modal->reject();
    });
    poll->start();
    Gui::computeCompensationInPopUp(&dataSet, window);
}

void clickNext(Gui::CompensationComputationWidget* content)
{
    for (auto* button : content->chamberSelection()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Next")) {
            button->click();
        }
    }
}

// The screen as the central screen sets it up after an open, every chamber selected.
void saveScreens(Gallery& gallery)
{
    ExperimentDataSet dataSet;
    TestSupport::ExperimentBuilder builder;
    builder.channels({0, 2, 4}).chambers(6).dropletsPerChamber(4000).spillover(0, 2, 0.25).spillover(2, 4, 0.15);
    auto experiment = builder.build();
    experiment.setName(L"Plate 7 spillover");
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)}, {}));
    const std::unique_ptr<QWidget> page(whitePage());
    page->resize(1600, 940);
    auto* screen = new Gui::CompensationWidget(&dataSet, page.get());
    screen->resize(page->size());
    const auto axes = dataSet.axisParameters();
    screen->processNewChannelConfiguration(axes);
    screen->checkPermissions();
    screen->loadNewPlotSets(dataSet.plotSets());
    screen->onAxisUpdated(axes);
    screen->onExperimentLoaded();
    page->show();
    QList<LibOrvidQt::ExperimentMvc::SortedIndex> rows;
    for (std::uint64_t row = 0; row < 6; ++row) {
        rows.append(LibOrvidQt::ExperimentMvc::SortedIndex(row));
    }
    screen->setChamberSelection(rows);
    QApplication::processEvents();
    gallery.save(page.get(), QStringLiteral("compensation_screen_idle"));
    // The spillover of the builder, as a file would bring it.
    const LibOrvid::Compensation spillover(std::vector<double>{1, 0.25, 0, 0, 1, 0.15, 0, 0, 1, 1000, 1000, 1000});
    screen->onLoadCompensation(LibOrvid::CompensationWithName{L"plate 7 controls.zvm", spillover});
    QApplication::processEvents();
    gallery.save(page.get(), QStringLiteral("compensation_screen_editing"));
    // Compute opens the pop-up over the screen, whose white sheet must not reach it.
    screen->onNewCompensation(LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)});
    dataSet.setCompensation(LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)});
    LibOrvidGui::backgroundRect() = QRect(QPoint(0, 0), page->size());
    savePopUp(gallery, dataSet, screen->plotPages(), QStringLiteral("compensation_screen_compute_popup"),
              [](Gui::CompensationComputationWidget*) {});
}

} // namespace

void addCompensation(Gallery& gallery)
{
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    const std::unique_ptr<QWidget> window(whitePage());
    window->resize(1366, 860);
    window->show();
    LibOrvidGui::backgroundRect() = QRect(QPoint(0, 0), window->size());
    saveScreens(gallery);
    {
        ExperimentDataSet dataSet;
        loadControls(dataSet, {0, 1, 2});
        savePopUp(gallery, dataSet, window.get(), QStringLiteral("compensation_popup_controls"),
                  [](Gui::CompensationComputationWidget*) {});
        savePopUp(gallery, dataSet, window.get(), QStringLiteral("compensation_popup_thresholds_3_channels"),
                  clickNext);
    }
    {
        ExperimentDataSet dataSet;
        loadControls(dataSet, {0, 1, 2, 3, 4, 5});
        savePopUp(gallery, dataSet, window.get(), QStringLiteral("compensation_popup_controls_6_channels"),
                  [](Gui::CompensationComputationWidget*) {});
        savePopUp(gallery, dataSet, window.get(), QStringLiteral("compensation_popup_thresholds_6_channels"),
                  clickNext);
    }
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace Vostra::ShellGallery
