// The population editor of the analysis screen: browsing a population, editing one with its
// specific negatives shown, each viewer tab with a selection of zones, and the pop-up that
// shows what specific negatives are. On a window system the pictures are grabs of the screen,
// the 3-D tab among them; offscreen they are the screen's own pictures, without the 3-D tab.

#include "ShellGallery.h"

#include "screens/analysis/AnalyseDataPlotsWidget.h"
#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/populations/PopulationEditor.h"
#include "screens/populations/ZoneSelector.h"

#include "liborvidgui/widgets/CollapsableGroupBox.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace Vostra::ShellGallery {

namespace {

using Gui::Populations::ZoneSelector;

// A click in the middle of a table cell, as the user makes it.
void clickCell(QTableView* table, int row, int column)
{
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

} // namespace

void addPopulationEditor(Gallery& gallery, Gui::AnalyseDataWidget& screen)
{
    const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    const auto save = [&](const QString& name) {
        settle(onScreen ? 1500 : 100);
        if (onScreen) {
            gallery.saveScreen(name);
        } else {
            gallery.save(&screen, name);
        }
    };
    auto* plots = screen.plotsWidget();
    auto* editor = plots->populationEditor();
    plots->setCurrentIndex(plots->pages().indexOf(editor));
    auto* zones = editor->zoneSelector();
    auto* populations = editor->findChild<QTableView*>(QStringLiteral("population_list"));

    clickCell(populations, 1, 1);
    save(QStringLiteral("population_editor_browsing"));

    const struct {
        ZoneSelector::Tab tab;
        const char* name;
        LibOrvid::ZoneContainer_t zones;
    } tabs[] = {{ZoneSelector::RosaceTab, "rosace", {1, 3, 5}},
                {ZoneSelector::DotplotTab, "dotplot2d", {2, 6}},
                {ZoneSelector::Dotplot3dTab, "dotplot3d", {4, 5, 6, 7}},
                {ZoneSelector::PositivityTab, "positivity", {0, 4}}};
    for (const auto& tab : tabs) {
        if (!onScreen && tab.tab == ZoneSelector::Dotplot3dTab) {
            continue;
        }
        zones->tabs()->setCurrentIndex(tab.tab);
        zones->selectZones(tab.zones);
        save(QStringLiteral("population_editor_tab_") + QString::fromLatin1(tab.name));
    }

    // Editing population 0 with specific negatives: zone 6 negative, zone 7 positive too.
    zones->tabs()->setCurrentIndex(ZoneSelector::RosaceTab);
    clickCell(populations, 0, 1);
    editor->findChild<QPushButton*>(QStringLiteral("edit_population_button"))->click();
    editor->findChild<LibOrvidGui::CollapsableGroupBox*>(QStringLiteral("specific_negatives_section"))
        ->setCollapsed(false);
    for (auto* button : editor->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Edit Negatives")) {
            button->click();
        }
    }
    clickCell(zones->zoneTable(), 7, LibOrvidQt::ZoneModel::PositiveColumn);
    clickCell(zones->zoneTable(), 6, LibOrvidQt::ZoneModel::NegativeColumn);
    save(QStringLiteral("population_editor_editing"));

    gallery.saveModal(QStringLiteral("population_editor_specific_negatives_example"), [editor] {
        editor->findChild<QPushButton*>(QStringLiteral("specific_negatives_example_button"))->click();
    });
    editor->findChild<QPushButton*>(QStringLiteral("cancel_population_button"))->click();
}

} // namespace Vostra::ShellGallery
