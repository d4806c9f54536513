#pragma once
// A straight threshold line across a plot, vertical (x = value) or horizontal (y = value),
// dragged perpendicular to itself. A dashed reference line marks the value in force before
// editing began.

#include "zoningeditor/PlotItemAbstract.h"

#include <QColor>

#include <memory>

namespace Vostra::ZoningEditor {

class ReferenceShape;

class PlotItemThreshold : public PlotItemAbstract
{
    Q_OBJECT

public:
    PlotItemThreshold(QwtPlot* plot, double value, const QColor& colour, Qt::Orientation orientation, bool locked);
    ~PlotItemThreshold() override;

    double value() const noexcept { return m_value; }
    void setValue(double value);
    // The drawn extent along the other axis; the value is never clamped.
    void setLimits(double minimum, double maximum);
    void setReferenceValue(double value);
    void refreshReference();
    void setColor(const QColor& colour);
    void setVisible(bool on) override;

    // The dashed line at the reference value, or null.
    QwtPlotShapeItem* referenceLine() const noexcept;
    double referenceValue() const noexcept { return m_reference_value; }

    bool hitTest(const QPointF& canvasPos) const override;
    bool isMultiSelectable() const override { return true; }
    void remove() override;
    void highlight(const QPointF& canvasPos) override;
    void unhighlight() override;

protected:
    bool toPressed(const QPoint& pos, Qt::MouseButton button) override;
    bool toSelected(const QPoint& pos, Qt::MouseButton button) override;
    bool toIdle(const QPoint& pos, Qt::MouseButton button) override;
    bool toMoving(const QPoint& pos, Qt::MouseButton button) override;
    bool toOther(const QPoint& pos, Qt::MouseButton button) override;

private:
    QPainterPath linePath() const;
    void rebuildLine();
    void setStatePen();
    // A new reference line at the reference value, replacing the old one; replots.
    void replaceReferenceLine();

    Qt::Orientation m_orientation;
    QColor m_colour;
    double m_value;
    double m_reference_value = 0;
    std::unique_ptr<ReferenceShape> m_reference_line;
    double m_line_minimum = -65536;
    double m_line_maximum = 65536;
    QPointF m_last_position;
};

} // namespace Vostra::ZoningEditor
