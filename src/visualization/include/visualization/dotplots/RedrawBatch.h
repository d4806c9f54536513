#pragma once
// Spreads the redraws of a burst of changes over the GUI thread's event loop. While a
// RedrawBatch lives, a visible plot asked to redraw only marks itself dirty and joins a queue
// (once, however often it is asked); when the last batch ends, the queue redraws one plot per
// turn of the event loop, each only while it is still dirty and visible, so that the thread
// serves its timers, input and painting between two plots. A plot hidden meanwhile redraws
// when it is next shown, as every plot does; a plot destroyed meanwhile leaves the queue.
//
// GUI thread only; batches nest.

namespace Vostra::Gui::Visualization::Dotplots {

class AbstractPlot;

class RedrawBatch {
public:
    RedrawBatch();
    ~RedrawBatch();
    RedrawBatch(const RedrawBatch&) = delete;
    RedrawBatch& operator=(const RedrawBatch&) = delete;

    // Whether a batch is open: requestRedraw() then queues the plot instead of redrawing it.
    static bool isOpen() noexcept;
    static void enqueue(AbstractPlot* plot);
    static void forget(const AbstractPlot* plot);
    // The plots still waiting for their turn.
    static bool isQueued(const AbstractPlot* plot);
};

} // namespace Vostra::Gui::Visualization::Dotplots
