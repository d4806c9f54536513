// The zoning editor's hover: one mouse move over a plot with 48 threshold lines and 20
// polygons of 50 vertices (the hit test of every item, the hover update, no replot), over
// empty canvas, along a hovered line and inside the polygons away from their edges; and one
// replot of that plot for comparison.

#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "zoningeditor/PlotItemEditor.h"
#include "zoningeditor/PlotItemPolygon.h"
#include "zoningeditor/PlotItemThreshold.h"

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using Vostra::ZoningEditor::PlotItemEditor;
using Vostra::ZoningEditor::PlotItemPolygon;
using Vostra::ZoningEditor::PlotItemThreshold;

constexpr double range = 65536;

double linePosition(int i)
{
    return 1000 + i * 2700;
}

// Halfway between lines i and i + 1, farther from both than the hit tolerance.
double betweenLines(int i)
{
    return linePosition(i) + 1350;
}

QPointF polygonCentre(int i)
{
    return {betweenLines(12 + 2 * (i % 5)), betweenLines(13 + 3 * (i / 5))};
}

class CountingPlot : public QwtPlot
{
public:
    int replots = 0;
    void replot() override
    {
        ++replots;
        QwtPlot::replot();
    }
};

// 24 vertical and 24 horizontal thresholds every 2700 units from 1000, and 20 polygons of 50
// vertices, circles of radius 2500 in a 5 x 4 grid over the upper right quarter, centred
// between the lines.
class BusyPlot
{
public:
    BusyPlot()
    {
        plot.setAutoReplot(false);
        plot.resize(1000, 700);
        plot.setAxisScale(QwtPlot::xBottom, 0, range);
        plot.setAxisScale(QwtPlot::yLeft, 0, range);
        for (int i = 0; i < 24; ++i) {
            new PlotItemThreshold(&plot, linePosition(i), Qt::blue, Qt::Vertical, false);
            new PlotItemThreshold(&plot, linePosition(i), Qt::red, Qt::Horizontal, false);
        }
        for (int i = 0; i < 20; ++i) {
            const QPointF centre(polygonCentre(i));
            QList<QPointF> vertices;
            for (int k = 0; k < 50; ++k) {
                const double angle = 2 * M_PI * k / 50;
                vertices.append(centre + 2500 * QPointF(std::cos(angle), std::sin(angle)));
            }
            new PlotItemPolygon(&plot, vertices, Qt::darkGreen, false, false);
        }
        editor = new PlotItemEditor(&plot);
        plot.show();
        QApplication::processEvents();
        plot.updateLayout();
        plot.replot();
    }

    QPoint canvasAt(double x, double y) const
    {
        return QPointF(plot.canvasMap(QwtPlot::xBottom).transform(x), plot.canvasMap(QwtPlot::yLeft).transform(y))
            .toPoint();
    }

    void moveTo(const QPoint& canvasPos)
    {
        const QPoint pos = plot.canvas()->mapTo(&plot, canvasPos);
        QMouseEvent move(QEvent::MouseMove, pos, plot.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&plot, &move);
    }

    CountingPlot plot;
    PlotItemEditor* editor;
};

void runMoves(benchmark::State& state, const std::vector<QPointF>& plotPoints)
{
    BusyPlot shown;
    std::vector<QPoint> positions;
    for (const QPointF& p : plotPoints) {
        positions.push_back(shown.canvasAt(p.x(), p.y()));
    }
    shown.moveTo(positions.front());
    const int replotsBefore = shown.plot.replots;
    std::size_t next = 0;
    for (auto _ : state) {
        shown.moveTo(positions[next]);
        next = (next + 1) % positions.size();
    }
    int hovered = 0;
    for (const auto* item : shown.editor->items()) {
        hovered += item->isHovered() ? 1 : 0;
    }
    state.counters["hovered_items"] = hovered;
    state.counters["replots_per_move"] =
        benchmark::Counter(shown.plot.replots - replotsBefore, benchmark::Counter::kAvgIterations);
    Vostra::BenchSupport::reportPeakMemory(state);
}

void BM_MoveOverEmptyCanvas(benchmark::State& state)
{
    runMoves(state, {{betweenLines(3), betweenLines(3)}, {betweenLines(3) + 50, betweenLines(3) - 50}});
}
BENCHMARK(BM_MoveOverEmptyCanvas)->Unit(benchmark::kMicrosecond);

void BM_MoveAlongAHoveredThreshold(benchmark::State& state)
{
    const double x = linePosition(3);
    runMoves(state, {{x, betweenLines(2)}, {x, betweenLines(3)}, {x, betweenLines(4)}});
}
BENCHMARK(BM_MoveAlongAHoveredThreshold)->Unit(benchmark::kMicrosecond);

void BM_MoveInsideThePolygons(benchmark::State& state)
{
    // At the polygons' centres, inside their bounding rectangles, so that every edge is tested.
    std::vector<QPointF> points;
    for (int i = 0; i < 20; ++i) {
        points.push_back(polygonCentre(i));
    }
    runMoves(state, points);
}
BENCHMARK(BM_MoveInsideThePolygons)->Unit(benchmark::kMicrosecond);

// What a move would cost with a redraw: one replot of the same plot, painted at once.
void BM_ReplotForComparison(benchmark::State& state)
{
    BusyPlot shown;
    for (auto _ : state) {
        shown.plot.replot();
        shown.plot.canvas()->repaint();
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_ReplotForComparison)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
