// The small widgets the analysis and experiment screens share: the colour-mode chooser, the
// page navigation, the comment panel, colour swatches in a population table and colour discs.

#include "ShellGallery.h"

#include "screens/widgets/ColorDelegate.h"
#include "screens/widgets/ColorModeWidget.h"
#include "screens/widgets/ColoredBallWidget.h"
#include "screens/widgets/CommentWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "gui/widgets/StyledItemDelegateWithoutFocus.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTranslator>

namespace Vostra::ShellGallery {

namespace {

// A generated experiment of four chambers over channels 0, 2 and 4 with a comment and three
// coloured populations.
void loadCommentedExperiment(LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    auto experiment = TestSupport::experimentWithChambers({0, 2, 4}, 4);
    experiment.setComment(L"Duplex mutation panel, plate 7.\nChambers A3 and A4 were loaded twice.");
    const struct {
        const char* name;
        const char* color;
        std::size_t zone;
    } populations[] = {{"EGFR L858R", "#2B4B9B", 1}, {"KRAS G12D", "#67B32E", 2}, {"Reference", "#E52620", 4}};
    for (const auto& population : populations) {
        experiment.population(experiment.addPopulation()) = LibOrvidQt::Population::Population(
            {population.zone}, QString::fromUtf8(population.name), QColor(population.color));
    }
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

void addColorModes(Gallery& gallery)
{
    const struct {
        LibOrvidQt::ColorMode mode;
        const char* name;
    } modes[] = {{LibOrvidQt::TwoColors, "two_colors"},
                 {LibOrvidQt::FourColors, "four_colors"},
                 {LibOrvidQt::EightColors, "eight_colors"},
                 {LibOrvidQt::PopulationSelectionColors, "population"}};
    for (const auto& mode : modes) {
        Gui::ColorModeWidget chooser(mode.mode);
        // Every mode offered, so that each picture shows one checked button among enabled ones.
        chooser.enableSimplexColorMode(true);
        chooser.enableDuplexColorMode(true);
        chooser.setColorMode(mode.mode);
        gallery.save(&chooser, QStringLiteral("color_mode_") + mode.name);
    }
    // As the chamber panel builds it: four colours, two colours and populations disabled.
    Gui::ColorModeWidget disabled(LibOrvidQt::FourColors);
    disabled.enablePopulationColorMode(false);
    gallery.save(&disabled, QStringLiteral("color_mode_disabled_buttons"));
}

void addNavigation(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet* dataSet)
{
    const struct {
        int current;
        int count;
    } pages[] = {{1, 1}, {2, 3}, {3, 3}};
    for (const int compact : {0, 1}) {
        for (const auto& page : pages) {
            std::unique_ptr<QWidget> holder(whitePage());
            auto* layout = new QHBoxLayout(holder.get());
            auto* navigation = new Gui::PlotNavigationWidget(dataSet, compact, holder.get());
            navigation->numberOfElementsChanged(page.count, page.current);
            layout->addWidget(navigation);
            gallery.save(holder.get(), QStringLiteral("plot_navigation_%1_%2_of_%3")
                                           .arg(compact == 0 ? QStringLiteral("full") : QStringLiteral("compact"))
                                           .arg(page.current)
                                           .arg(page.count));
        }
    }
}

void addComment(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet* dataSet)
{
    std::unique_ptr<QWidget> holder(whitePage());
    auto* layout = new QHBoxLayout(holder.get());
    auto* comment = new Gui::CommentWidget(dataSet, holder.get());
    comment->updateValues();
    comment->checkPermissions();
    layout->addWidget(comment);
    holder->resize(420, 200);
    gallery.save(holder.get(), QStringLiteral("comment_panel"));
}

void addSwatchesAndDiscs(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet* dataSet)
{
    QTableView table;
    table.setModel(dataSet->populationModel());
    table.setItemDelegateForColumn(0, new Gui::ColorDelegate(&table));
    table.setItemDelegate(new Gui::StyledItemDelegateWithoutFocus(&table));
    table.verticalHeader()->setDefaultSectionSize(25);
    table.horizontalHeader()->setDefaultSectionSize(24);
    table.setColumnWidth(1, 180);
    table.setColumnWidth(2, 60);
    table.resize(320, 140);
    gallery.save(&table, QStringLiteral("population_table_swatches"));

    std::unique_ptr<QWidget> row(whitePage());
    auto* layout = new QHBoxLayout(row.get());
    for (const int size : {20, 30}) {
        for (const char* color : {"#2B4B9B", "#67B32E", "#E52620", "#f78c3e"}) {
            layout->addWidget(new Gui::ColoredBallWidget(QColor(color), size, row.get()));
        }
        layout->addSpacing(20);
    }
    gallery.save(row.get(), QStringLiteral("colored_balls_20_and_30"));
}

} // namespace

void addScreenWidgets(Gallery& gallery)
{
    // The shown texts are those of the English catalogue, as the application installs it.
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    loadCommentedExperiment(dataSet);
    addColorModes(gallery);
    addNavigation(gallery, &dataSet);
    addComment(gallery, &dataSet);
    addSwatchesAndDiscs(gallery, &dataSet);
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace Vostra::ShellGallery
