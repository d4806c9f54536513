#pragma once
// A transparent overlay on a plot's canvas, owned by the plot's item editor and refreshed
// after each handled drag; it paints nothing and lets every mouse event through.

#include <qwt_widget_overlay.h>

namespace Vostra::ZoningEditor {

class PlotItemEditor;

class PlotOverlay : public QwtWidgetOverlay
{
public:
    // `canvas` becomes the overlay's parent widget; `editor` must not be null.
    PlotOverlay(QWidget* canvas, PlotItemEditor* editor);
    ~PlotOverlay() override;

    PlotItemEditor* editor() const noexcept { return m_editor; }

protected:
    QRegion maskHint() const override;
    void drawOverlay(QPainter* painter) const override;

private:
    PlotItemEditor* m_editor;
};

} // namespace Vostra::ZoningEditor
