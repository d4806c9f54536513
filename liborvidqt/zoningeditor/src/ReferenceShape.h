#pragma once
// The dashed outline that an editable item leaves where it stood when editing began: owned by
// the item, drawn by the item's plot.

#include <QColor>
#include <QPainterPath>

class QwtPlot;
class QwtPlotShapeItem;

namespace Vostra::ZoningEditor {

class ReferenceShape
{
public:
    explicit ReferenceShape(QwtPlot* plot) : m_plot(plot) {}
    ReferenceShape(const ReferenceShape&) = delete;
    ReferenceShape& operator=(const ReferenceShape&) = delete;
    // Destroys the shape unless the plot, being destroyed, already did.
    ~ReferenceShape();

    QwtPlotShapeItem* item() const noexcept { return m_item; }
    bool exists() const noexcept { return m_item != nullptr; }

    // A new shape of `path` with a 1-pixel dashed pen of `colour`, replacing the old one,
    // attached to the plot, which is replotted.
    void replace(const QPainterPath& path, const QColor& colour, bool visible);
    // Only when the shape exists.
    void setPath(const QPainterPath& path);
    void setColour(const QColor& colour);
    void setVisible(bool visible);
    void destroy();

private:
    QwtPlot* m_plot;
    QwtPlotShapeItem* m_item = nullptr;
};

} // namespace Vostra::ZoningEditor
