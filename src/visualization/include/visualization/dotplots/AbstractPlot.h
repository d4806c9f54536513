#pragma once
// What every plot holds: the experiment data set, the chambers it shows and whether it must
// redraw. A visible plot redraws at once when an input changes, a hidden one when next shown;
// while a RedrawBatch is open both wait for their turn in the batch's queue instead.

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QList>

#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {

class AbstractPlot
{
public:
    // `dataSet` is not owned and must not be null.
    explicit AbstractPlot(LibOrvidQt::Data::ExperimentDataSet* dataSet);
    AbstractPlot(const AbstractPlot&) = delete;
    AbstractPlot& operator=(const AbstractPlot&) = delete;
    virtual ~AbstractPlot();

    // A new selection marks the plot dirty and requests a redraw.
    void setSelection(const QList<LibOrvid::Index>& indexes);
    void setSelection(std::vector<LibOrvid::Index>&& indexes);
    std::vector<LibOrvid::Index> selection() const { return m_selection; }
    int currentSelectionSize() const;

    // Marks the plot dirty; redraws at once when the plot is visible.
    void requestRedraw();
    // For the subclasses' show events: a dirty plot redraws.
    void redrawIfDirty();
    bool isDirty() const noexcept { return m_dirty; }
    // For an input change that redraws by itself: a redraw that cannot complete leaves it so.
    void markDirty() noexcept { m_dirty = true; }
    // Called by redraw() implementations after a complete redraw.
    void clearDirty() noexcept { m_dirty = false; }

    virtual bool isVisible() const = 0;
    virtual void redraw() = 0;

protected:
    LibOrvidQt::Data::ExperimentDataSet* dataSet() const noexcept { return m_data_set; }

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::vector<LibOrvid::Index> m_selection;
    bool m_dirty = false;
};

} // namespace Vostra::Gui::Visualization::Dotplots
