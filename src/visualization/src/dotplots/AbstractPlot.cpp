#include "visualization/dotplots/AbstractPlot.h"

#include "visualization/dotplots/RedrawBatch.h"

#include "libutils/Contract.h"

namespace Vostra::Gui::Visualization::Dotplots {

AbstractPlot::AbstractPlot(LibOrvidQt::Data::ExperimentDataSet* dataSet) : m_data_set(dataSet)
{
    VEXOR_EXPECTS(dataSet != nullptr);
}

AbstractPlot::~AbstractPlot()
{
    RedrawBatch::forget(this);
}

void AbstractPlot::setSelection(const QList<LibOrvid::Index>& indexes)
{
    setSelection(std::vector<LibOrvid::Index>(indexes.begin(), indexes.end()));
}

void AbstractPlot::setSelection(std::vector<LibOrvid::Index>&& indexes)
{
    m_selection = std::move(indexes);
    requestRedraw();
}

int AbstractPlot::currentSelectionSize() const
{
    return LibUtils::narrow<int>(m_selection.size());
}

void AbstractPlot::requestRedraw()
{
    m_dirty = true;
    if (isVisible()) {
        redrawIfDirty();
    }
}

void AbstractPlot::redrawIfDirty()
{
    if (!m_dirty) {
        return;
    }
    if (RedrawBatch::isOpen()) {
        RedrawBatch::enqueue(this);
    } else {
        redraw();
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
