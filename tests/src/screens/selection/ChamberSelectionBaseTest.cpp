#include "screens/plotexport/PlotExporter.h"
#include "screens/selection/WidgetWithChamberSelection.h"

#include "liborvidgui/helpers/SlotInvocation.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;

// Records every selection it is asked to show.
class RecordingScreen : public WidgetWithChamberSelection {
public:
    QList<QList<SortedIndex>> applied;

protected:
    void applyChamberSelection(const QList<SortedIndex>& indexes) override { applied.append(indexes); }
};

TEST(ChamberSelectionBaseTest, SelectionReachesTheScreenBySlotName)
{
    RecordingScreen screen;
    ASSERT_TRUE(
        LibOrvidGui::hasSlot(&screen, "setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>&)"));
    const QList<SortedIndex> rows{SortedIndex(0), SortedIndex(3), SortedIndex(1, 2)};
    EXPECT_TRUE(QMetaObject::invokeMethod(
        &screen, "setChamberSelection", Qt::AutoConnection,
        QArgument<QList<SortedIndex>>("const QList<LibOrvidQt::ExperimentMvc::SortedIndex>&", rows)));
    screen.selectChamber(SortedIndex(5));
    ASSERT_EQ(screen.applied.size(), 2);
    EXPECT_EQ(screen.applied.at(0), rows);
    EXPECT_EQ(screen.applied.at(1), QList<SortedIndex>{SortedIndex(5)});
}

TEST(ChamberSelectionBaseTest, ExportRunsEachAllChambersWriterAndPassesItsFailureOn)
{
    PlotExporter exporter(nullptr);
    EXPECT_TRUE(exporter.exportAllPlots("/out").isEmpty());

    QStringList directories;
    exporter.addAllChambersExporter(
        4, [&](QwtPlotRenderer*, const QList<LibOrvid::Index>&, const QString& dir, const QString&) {
            directories.append(dir);
            return dir + "concentration.png";
        });
    exporter.addAllChambersExporter(
        3, [](QwtPlotRenderer*, const QList<LibOrvid::Index>&, const QString&, const QString&) { return QString(); });
    EXPECT_EQ(exporter.exportAllPlots("/out"), QStringList{"/out/concentration.png"});
    EXPECT_EQ(directories, QStringList{"/out/"});

    exporter.addAllChambersExporter(0,
                                    [](QwtPlotRenderer*, const QList<LibOrvid::Index>&, const QString&,
                                       const QString&) -> QString { throw std::runtime_error("disk full"); });
    EXPECT_THROW(exporter.exportAllPlots("/out"), std::runtime_error);
}

} // namespace
} // namespace Vostra::Gui
