// The zoning panel beside the plots: under common and individual thresholds, with a pending
// change, under polygons, in each colour mode, and the question before a strategy switch.

#include "ShellGallery.h"

#include "screens/zoning/ZoningWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTranslator>

#include <memory>

namespace Vostra::ShellGallery {

namespace {

using LibOrvidQt::Data::ExperimentDataSet;

void loadWithPopulations(ExperimentDataSet& dataSet)
{
    auto experiment = TestSupport::ExperimentBuilder().channels({0, 2, 4}).chambers(3).dropletsPerChamber(400).build();
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    const struct {
        const char* name;
        const char* color;
        std::size_t zone;
    } populations[] = {{"EGFR L858R", "#2B4B9B", 1}, {"KRAS G12D", "#67B32E", 2}, {"Reference", "#E52620", 4}};
    for (const auto& population : populations) {
        const auto added = dataSet.addPopulation();
        dataSet.experiment().population(added) = LibOrvidQt::Population::Population(
            {population.zone}, QString::fromUtf8(population.name), QColor(population.color));
        dataSet.onPopulationUpdated(added);
    }
}

// A fresh panel over a fresh experiment, on a white page of the size beside the plots.
struct Page {
    Page()
    {
        loadWithPopulations(dataSet);
        holder.reset(whitePage());
        auto* layout = new QHBoxLayout(holder.get());
        panel = new Gui::ZoningWidget(&dataSet, LibOrvidQt::FourColors, holder.get());
        layout->addWidget(panel);
        holder->resize(1100, 330);
        holder->show();
        dataSet.setThresholdsAndReconnect(dataSet.compensation().compensation, dataSet.channelIds());
    }
    QLineEdit* field(int position) const { return panel->findChildren<QLineEdit*>().at(position); }

    ExperimentDataSet dataSet;
    std::unique_ptr<QWidget> holder;
    Gui::ZoningWidget* panel;
};

} // namespace

void addZoningPanel(Gallery& gallery)
{
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    {
        Page page;
        gallery.save(page.holder.get(), QStringLiteral("zoning_panel_thresholds_common"));
        page.field(0)->setText(QStringLiteral("2500"));
        emit page.field(0)->editingFinished();
        gallery.save(page.holder.get(), QStringLiteral("zoning_panel_thresholds_pending_change"));
        const struct {
            LibOrvidQt::ColorMode mode;
            const char* name;
        } modes[] = {{LibOrvidQt::TwoColors, "two_colors"},
                     {LibOrvidQt::FourColors, "four_colors"},
                     {LibOrvidQt::EightColors, "eight_colors"},
                     {LibOrvidQt::PopulationSelectionColors, "population"}};
        page.panel->enableSimplexColorMode(true);
        page.panel->enableDuplexColorMode(true);
        for (const auto& mode : modes) {
            page.panel->setColorMode(mode.mode);
            gallery.save(page.holder.get(), QStringLiteral("zoning_panel_color_mode_") + mode.name);
        }
    }
    {
        Page page;
        LibOrvidQt::Zoning::setValuesLockedTogether(page.dataSet.experiment().temporaryZoning(), false);
        page.dataSet.onChamberSelectionChanged({LibOrvidQt::ExperimentMvc::SortedIndex(1)});
        page.panel->onChamberSelectionChanged({LibOrvid::Index(1)});
        gallery.save(page.holder.get(), QStringLiteral("zoning_panel_thresholds_individual"));
    }
    {
        Page page;
        const auto& current = page.dataSet.experiment().zoning();
        page.dataSet.resetZoning(LibOrvidQt::Zoning::Polygons(LibOrvidQt::Zoning::channels(current), 3, true));
        gallery.save(page.holder.get(), QStringLiteral("zoning_panel_polygons"));
        gallery.saveModal(QStringLiteral("zoning_panel_switch_question"), [&page] {
            page.panel->findChild<QComboBox*>(QStringLiteral("zoningwidget_zoning_cb"))->setCurrentIndex(0);
        });
    }
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace Vostra::ShellGallery
