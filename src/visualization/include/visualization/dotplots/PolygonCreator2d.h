#pragma once
// The polygon-drawing gesture on a 2-D dot plot: Control + right clicks add vertices shown
// by an orange preview polygon, a plain right click closes the polygon (or drops one of two
// vertices), Shift + right click makes a 120 x 120 pixel diamond at once; a closed polygon
// goes to the plot's addNewPolygon.

#include "visualization/PolygonCreator.h"

#include <QColor>
#include <QPointF>
#include <QVector>

namespace Vostra::ZoningEditor {
class PlotItemPolygon;
}

namespace Vostra::Gui::Visualization::Dotplots {

class Dotplot2d;

class PolygonCreator2d : public OrvidGui::Vexor::Visualization::PolygonCreator
{
public:
    // The colour of the preview and of the polygons drawn on the zones plots.
    static QColor drawingColor() { return QColor(246, 161, 25, 255); }

    // `plot` must not be null and outlives the creator.
    explicit PolygonCreator2d(Dotplot2d* plot);
    ~PolygonCreator2d() override;

    // The vertices being drawn, the last one following the pointer.
    const QVector<QPointF>& points() const { return m_points; }
    ZoningEditor::PlotItemPolygon* previewItem() const { return m_preview; }

protected:
    void addVertex(QPointF point) override;
    void closePolygon() override;
    void placeLastVertex(QPointF point) override;
    void moveLastVertex(QPointF point) override;
    void clearPolygonInProgress() override;
    void onSimpleClick(QPointF point) override;
    bool hasPolygonInProgress() const override;
    bool hasTooFewVertices() const override;
    void onAlternateClick(QPointF point) override;

private:
    Dotplot2d* m_plot;
    QVector<QPointF> m_points;
    ZoningEditor::PlotItemPolygon* m_preview = nullptr;
};

} // namespace Vostra::Gui::Visualization::Dotplots
