#include "zoningeditor/PlotOverlay.h"

#include "libutils/Contract.h"

#include <QRegion>

namespace Vostra::ZoningEditor {

PlotOverlay::PlotOverlay(QWidget* canvas, PlotItemEditor* editor) : QwtWidgetOverlay(canvas), m_editor(editor)
{
    VEXOR_EXPECTS(editor != nullptr);
}

PlotOverlay::~PlotOverlay() = default;

QRegion PlotOverlay::maskHint() const
{
    return {};
}

void PlotOverlay::drawOverlay(QPainter*) const {}

} // namespace Vostra::ZoningEditor
