#include "visualization/dotplots/ChamberNameAxis.h"

namespace Vostra::Gui::Visualization::Dotplots {

QwtText ChamberLabelScaleDraw::label(double value) const
{
    const auto found = m_labels.find(value);
    return found == m_labels.end() ? QwtText() : QwtText(found->second);
}

} // namespace Vostra::Gui::Visualization::Dotplots
