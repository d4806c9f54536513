// The experiment tables over twelve chambers in two channels with two populations and a
// pooling: the results table folded, and unfolded, sorted by droplet count, with the pooling
// open and a row selected;
// the chamber list with the four flags and the excluded-droplets overlay. Each at the high
// and the low resolution of the style-sheet registry.

#include "ShellGallery.h"

#include "gui/experimentmvc/ChamberListWidget.h"
#include "gui/experimentmvc/ViewResultsTable.h"
#include "gui/style/StyleSheetRegistry.h"

#include "datamodelsupport/TableExperiments.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"

#include <QVBoxLayout>

namespace Vostra::ShellGallery {

namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;

// The results table under its tool button, as the results page places them.
void saveResultsTable(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet, bool expanded,
                      const QString& name)
{
    QWidget page;
    page.setStyleSheet(QStringLiteral("background-color: white;"));
    auto* layout = new QVBoxLayout(&page);
    auto* table = new Gui::ExperimentMvc::ViewResultsTable(&dataSet);
    layout->addWidget(table->createToolsWidget(), 0, Qt::AlignLeft);
    layout->addWidget(table, 1);
    page.resize(1500, 650);
    if (expanded) {
        table->expandColumns();
        // Sorted by the droplet count, as a click on its title does: the arrow shows there.
        table->sortByColumn(2, Qt::DescendingOrder);
        table->expand(table->model()->index(0, 0));
        table->setChamberSelection({SortedIndex(3)});
    }
    gallery.save(&page, name);
}

} // namespace

void addExperimentTables(Gallery& gallery)
{
    auto dataSet = TestSupport::tableDataSet();
    auto& registry = Gui::StyleSheetRegistry::instance();
    const struct {
        QSize window;
        const char* suffix;
    } resolutions[] = {{QSize(1920, 1080), "high"}, {QSize(1280, 720), "low"}};
    for (const auto& resolution : resolutions) {
        registry.updateResolution(resolution.window);
        const QString suffix = QString::fromLatin1(resolution.suffix);
        saveResultsTable(gallery, *dataSet, false, "results_table_collapsed_" + suffix);
        saveResultsTable(gallery, *dataSet, true, "results_table_expanded_" + suffix);

        Gui::ExperimentMvc::ChamberListWidget list(QString(), dataSet->chamberNameFilterModel());
        list.resize(list.width(), 420);
        list.setChamberSelection({SortedIndex(5)});
        gallery.save(&list, "chamber_list_" + suffix);
    }
    registry.updateResolution(QSize(1920, 1080));
}

} // namespace Vostra::ShellGallery
