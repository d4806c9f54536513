#include "visualization/dotplots/RedrawBatch.h"

#include "visualization/dotplots/AbstractPlot.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

struct RedrawBatchQueue {
    int openBatches = 0;
    // Made with the first step and owned by the application.
    QTimer* step = nullptr;
    std::deque<AbstractPlot*> plots;
};

RedrawBatchQueue& redrawBatchQueue()
{
    static RedrawBatchQueue queue;
    return queue;
}

void postRedrawBatchStep();

// One plot per turn: the next step is started from within this one, so that the events that
// arrived meanwhile (the timers, the paint) come first.
void runRedrawBatchStep()
{
    auto& queue = redrawBatchQueue();
    if (queue.openBatches > 0 || queue.plots.empty()) {
        return;
    }
    AbstractPlot* plot = queue.plots.front();
    queue.plots.pop_front();
    if (plot->isDirty() && plot->isVisible()) {
        plot->redraw();
    }
    // Started after the redraw, the next step comes after the timers that fell due meanwhile.
    if (!queue.plots.empty()) {
        postRedrawBatchStep();
    }
}

// A timer rather than a posted call: posted calls would all run before any timer is served.
void postRedrawBatchStep()
{
    auto& queue = redrawBatchQueue();
    if (queue.step == nullptr) {
        if (QCoreApplication::instance() == nullptr) {
            return;
        }
        queue.step = new QTimer(QCoreApplication::instance());
        queue.step->setSingleShot(true);
        queue.step->setInterval(0);
        QObject::connect(queue.step, &QTimer::timeout, &runRedrawBatchStep);
        QObject::connect(queue.step, &QObject::destroyed, [] { redrawBatchQueue().step = nullptr; });
    }
    queue.step->start();
}

} // namespace

RedrawBatch::RedrawBatch()
{
    ++redrawBatchQueue().openBatches;
}

RedrawBatch::~RedrawBatch()
{
    auto& queue = redrawBatchQueue();
    if (--queue.openBatches == 0 && !queue.plots.empty()) {
        postRedrawBatchStep();
    }
}

bool RedrawBatch::isOpen() noexcept
{
    return redrawBatchQueue().openBatches > 0;
}

void RedrawBatch::enqueue(AbstractPlot* plot)
{
    auto& plots = redrawBatchQueue().plots;
    if (std::find(plots.begin(), plots.end(), plot) == plots.end()) {
        plots.push_back(plot);
    }
}

void RedrawBatch::forget(const AbstractPlot* plot)
{
    auto& plots = redrawBatchQueue().plots;
    plots.erase(std::remove(plots.begin(), plots.end(), plot), plots.end());
}

bool RedrawBatch::isQueued(const AbstractPlot* plot)
{
    const auto& plots = redrawBatchQueue().plots;
    return std::find(plots.begin(), plots.end(), plot) != plots.end();
}

} // namespace Vostra::Gui::Visualization::Dotplots
