#pragma once
// A fixed, hatched zone outline on a plot that the user can only select and unselect.

#include "zoningeditor/PlotItemAbstract.h"

#include <QColor>
#include <QList>
#include <QPointF>

namespace Vostra::ZoningEditor {

class PlotItemZone : public PlotItemAbstract
{
    Q_OBJECT

public:
    // `vertices` (plot units) must not be empty.
    PlotItemZone(QwtPlot* plot, const QList<QPointF>& vertices, const QColor& colour);

    // Select or unselect without checkStateModified; select() needs a zone that is not selected.
    void select();
    void unselect();

    bool hitTest(const QPointF& canvasPos) const override;
    bool isMultiSelectable() const override { return true; }
    bool isCheckable() const override { return true; }
    void highlight(const QPointF& canvasPos) override;
    void unhighlight() override;

signals:
    // The zone became selected or unselected through the mouse.
    void checkStateModified();

protected:
    bool toPressed(const QPoint& pos, Qt::MouseButton button) override;
    bool toSelected(const QPoint& pos, Qt::MouseButton button) override;
    bool toIdle(const QPoint& pos, Qt::MouseButton button) override;

private:
    enum class Look { Normal, Highlighted, Selected };
    void setLook(Look look);

    QColor m_colour;
    QList<QPointF> m_vertices;
    bool m_silent = false;
};

} // namespace Vostra::ZoningEditor
