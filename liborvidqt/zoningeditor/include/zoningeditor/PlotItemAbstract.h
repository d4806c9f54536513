#pragma once
// The common base of every editable zoning item on a Qwt plot: a shape the plot draws, a
// state machine the item editor drives, and the signal that the item's look or geometry
// changed through editing. The editor finds the items by their run-time type number.

#include "zoningeditor/StateMachine.h"

#include <qwt_plot_shapeitem.h>

#include <QObject>
#include <QPointF>

#include <boost/optional.hpp>

class QwtPlot;

namespace Vostra::ZoningEditor {

class PlotItemAbstract : public QObject, public QwtPlotShapeItem, public StateMachine
{
    Q_OBJECT

public:
    static constexpr int editableItemType = 1001;

    // `plot` (never null) becomes the item's parent; the item is attached to it at once.
    PlotItemAbstract(QwtPlot* plot, bool locked);

    int rtti() const override { return editableItemType; }

    virtual bool hitTest(const QPointF& canvasPos) const = 0;
    virtual bool isMultiSelectable() const { return false; }
    virtual bool isExclusive() const { return false; }
    // Detaches the item from the plot and replots; the item itself stays.
    virtual void remove();
    virtual bool isCheckable() const { return false; }
    virtual void highlight(const QPointF& canvasPos) = 0;
    virtual void unhighlight() = 0;

    QPointF toPlotCoordinates(const QPointF& canvasPos) const;
    // Hovered when a position is given: highlights there; otherwise unhighlights.
    void setHovered(boost::optional<QPoint> pos);

    bool isLocked() const noexcept { return m_locked; }
    // Counts the changes of the item's pen, brush, shape, z or visibility, so that the editor
    // replots only when a look changed.
    unsigned long lookRevision() const noexcept { return m_look_revision; }
    QwtPlot* plot() const;

signals:
    void itemIsEdited();

protected:
    void itemChanged() override;

    // Plot units of `pixels` on the axis's canvas map.
    double pixelsInUnits(int axis, double pixels) const;

    // How near, in pixels, the pointer comes to an item's outline to hit it.
    static constexpr double hitPixels = 10;

private:
    bool m_locked;
    QwtPlot* m_plot;
    unsigned long m_look_revision = 0;
};

} // namespace Vostra::ZoningEditor
