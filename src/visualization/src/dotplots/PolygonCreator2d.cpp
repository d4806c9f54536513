#include "visualization/dotplots/PolygonCreator2d.h"

#include "visualization/dotplots/Dotplot2d.h"

#include "libutils/Contract.h"
#include "zoningeditor/PlotItemEditor.h"
#include "zoningeditor/PlotItemPolygon.h"

#include <qwt_scale_map.h>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

// Distance of the diamond's corners from the click, in pixels.
constexpr double diamondRadius = 60.0;

} // namespace

PolygonCreator2d::PolygonCreator2d(Dotplot2d* plot) : m_plot(plot)
{
    VEXOR_EXPECTS(plot != nullptr);
}

PolygonCreator2d::~PolygonCreator2d() = default;

void PolygonCreator2d::addVertex(QPointF point)
{
    m_points.append(point);
    if (m_preview != nullptr) {
        QList<QPointF> vertices = m_preview->vertices();
        vertices.append(point);
        m_preview->setVertices(vertices);
    } else {
        m_points.append(point);
        m_preview = new ZoningEditor::PlotItemPolygon(m_plot, QList<QPointF>(m_points.begin(), m_points.end()),
                                                      drawingColor(), true, true);
        m_preview->setVisible(true);
    }
    m_plot->update();
}

void PolygonCreator2d::closePolygon()
{
    VEXOR_EXPECTS(m_plot->editor() != nullptr);
    m_plot->addNewPolygon(m_points);
    m_plot->editor()->clearSelection();
}

void PolygonCreator2d::placeLastVertex(QPointF point)
{
    VEXOR_EXPECTS(m_plot->editor() != nullptr && m_preview != nullptr && !m_points.isEmpty());
    m_preview->preview(point);
    m_points.last() = point;
    m_preview->setVertices(QList<QPointF>(m_points.begin(), m_points.end()));
}

void PolygonCreator2d::moveLastVertex(QPointF point)
{
    VEXOR_EXPECTS(m_plot->editor() != nullptr && m_preview != nullptr);
    m_preview->preview(point);
}

void PolygonCreator2d::clearPolygonInProgress()
{
    m_points.clear();
    if (m_preview != nullptr) {
        m_plot->removeItem(m_preview);
        m_preview = nullptr;
    }
}

void PolygonCreator2d::onSimpleClick(QPointF) {}

bool PolygonCreator2d::hasPolygonInProgress() const
{
    return !m_points.isEmpty();
}

bool PolygonCreator2d::hasTooFewVertices() const
{
    return m_points.size() < 3;
}

void PolygonCreator2d::onAlternateClick(QPointF point)
{
    const QwtScaleMap x = m_plot->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap y = m_plot->canvasMap(QwtPlot::yLeft);
    const QPointF c(x.transform(point.x()), y.transform(point.y()));
    QVector<QPointF> diamond;
    for (const QPointF& corner : {QPointF(c.x(), c.y() - diamondRadius), QPointF(c.x() - diamondRadius, c.y()),
                                  QPointF(c.x(), c.y() + diamondRadius), QPointF(c.x() + diamondRadius, c.y())}) {
        diamond.append(QPointF(x.invTransform(corner.x()), y.invTransform(corner.y())));
    }
    m_plot->addNewPolygon(diamond);
}

} // namespace Vostra::Gui::Visualization::Dotplots
