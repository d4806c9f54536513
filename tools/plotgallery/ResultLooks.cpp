#include "ResultLooks.h"

#include "gallery/Gallery.h"

#include "datamodelsupport/DataSets.h"
#include "gui/resources/ResourcePaths.h"
#include "datamodelsupport/PositiveCounts.h"
#include "visualization/matrix/MatrixWidget.h"
#include "visualization/resultplots/ConcentrationPlotBar.h"
#include "visualization/resultplots/UDotPlot.h"
#include "visualization/rosace/Rosace.h"

#include <QApplication>
#include <QTranslator>
#include <QMouseEvent>

#include <vector>

namespace Vostra::Tools {

namespace {

// The rosace with the blue circle and the green-red overlap selected; optionally the mouse over
// the unselected green-only zone.
void rosaceLook(Gallery& gallery, bool hovered, const QString& name)
{
    Gui::Visualization::Rosace rosace(nullptr);
    rosace.resize(360, 360);
    rosace.display(Gui::ZoneCollection{1, 3, 5, 6, 7});
    if (hovered) {
        const QPoint greenOnly(50, 260);
        QMouseEvent move(QEvent::MouseMove, greenOnly, rosace.mapToGlobal(greenOnly), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&rosace, &move);
    }
    gallery.save(&rosace, name);
}

using Gui::Visualization::Dotplots::ConcentrationPlotBar;
using Gui::Visualization::Dotplots::UDotPlot;
using TestSupport::ChamberCounts;

QList<LibOrvid::Index> chambersUpTo(std::size_t count)
{
    QList<LibOrvid::Index> chambers;
    for (std::size_t c = 0; c < count; ++c) {
        chambers.append(LibOrvid::Index(c));
    }
    return chambers;
}

// The population's concentrations in the chambers, on the scale their spread chooses, or on
// the log scale the user chose.
void concentrationLook(Gallery& gallery, const std::vector<ChamberCounts>& counts, std::size_t shown, bool userLog,
                       const QString& name)
{
    const auto dataSet = TestSupport::dataSetOf(TestSupport::experimentWithPositiveCounts(counts));
    ConcentrationPlotBar plot(dataSet.get(), nullptr);
    plot.resize(560, 400);
    plot.show();
    plot.onChamberSelectionChanged(chambersUpTo(shown));
    plot.changePopulationId(LibOrvidQt::Population::Index(0));
    if (userLog) {
        plot.changeAxisScale(false);
    }
    gallery.save(&plot, name);
}

void uncertaintyLook(Gallery& gallery, std::size_t shown, bool linear, const QString& name)
{
    const auto dataSet = TestSupport::dataSetOf(TestSupport::experimentWithPositiveCounts(
        {{20000, 2600}, {12000, 900}, {16000, 5200}, {9000, 350}, {18000, 8200}, {14000, 60}}));
    UDotPlot plot(dataSet.get(), nullptr);
    plot.resize(560, 400);
    plot.show();
    plot.changeAxisScale(linear);
    plot.changePopulationId(LibOrvidQt::Population::Index(0));
    plot.onChamberSelectionChanged(chambersUpTo(shown));
    gallery.save(&plot, name);
}

} // namespace

void resultLooks(Gallery& gallery)
{
    // The shown texts are those of the English catalogue, as the application installs it.
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    const std::vector<ChamberCounts> close{{20000, 1800}, {20000, 2400, 2}, {20000, 3000}, {20000, 2100},
                                           {20000, 2700, 1.5}, {20000, 1500}};
    const std::vector<ChamberCounts> spread{{20000, 40}, {20000, 600}, {20000, 0}, {20000, 5200}, {20000, 16000, 10}};
    concentrationLook(gallery, close, 1, false, QStringLiteral("concentration_one_chamber_linear"));
    concentrationLook(gallery, close, 1, true, QStringLiteral("concentration_one_chamber_log"));
    concentrationLook(gallery, close, close.size(), false, QStringLiteral("concentration_chambers_linear"));
    concentrationLook(gallery, spread, spread.size(), false, QStringLiteral("concentration_chambers_log"));
    uncertaintyLook(gallery, 1, true, QStringLiteral("uncertainty_one_chamber_linear"));
    uncertaintyLook(gallery, 1, false, QStringLiteral("uncertainty_one_chamber_log"));
    uncertaintyLook(gallery, 6, true, QStringLiteral("uncertainty_chambers_linear"));
    uncertaintyLook(gallery, 6, false, QStringLiteral("uncertainty_chambers_log"));
    QCoreApplication::removeTranslator(&catalogue);

    rosaceLook(gallery, false, QStringLiteral("rosace_selection"));
    rosaceLook(gallery, true, QStringLiteral("rosace_hovered_zone"));
    {
        Gui::Visualization::MatrixWidget editor(QStringList{"Blue", "Green", "Red"}, nullptr);
        editor.setLabels(QStringList{"Negative", "FAM", "HEX", "ROX"}, QStringList{"Blue", "Green", "Red"});
        editor.setMatrix(
            LibOrvid::Compensation(std::vector<double>{1, 0.152, 0.0031, 0.08, 1, 0.21, 0, 0.045, 1, 812.5, 640, 395}));
        editor.resize(editor.sizeHint());
        gallery.save(&editor, QStringLiteral("matrix_editor_three_channels"));
    }
    {
        Gui::Visualization::MatrixWidget editor(QStringList{"Blue", "Green", "Yellow", "Orange", "Red", "Crimson"},
                                                nullptr);
        editor.resize(editor.sizeHint());
        gallery.save(&editor, QStringLiteral("matrix_editor_six_channels"));
    }
}

} // namespace Vostra::Tools
