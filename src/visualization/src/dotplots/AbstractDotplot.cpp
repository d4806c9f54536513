#include "visualization/dotplots/AbstractDotplot.h"

#include "visualization/DataSetReadLock.h"
#include "visualization/dotplots/DotCurve.h"
#include "visualization/dotplots/RedrawLog.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "libutils/Contract.h"

#include <qwt_symbol.h>

#include <QElapsedTimer>

#include <exception>

namespace Vostra::Gui::Visualization::Dotplots {

AbstractDotplot::AbstractDotplot(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool hoverFilter, QWidget* parent)
    : QwtDotplot(dataSet, hoverFilter, parent)
{
}

AbstractDotplot::~AbstractDotplot()
{
    deleteCurves();
}

void AbstractDotplot::clearCurvesData()
{
    for (auto* c : m_curves) {
        c->setSamples(QVector<QPointF>());
    }
}

QwtPlotCurve* AbstractDotplot::createCurve(std::size_t i)
{
    auto* created = new DotCurve();
    const QColor colour = curveColor(i);
    const int alpha = m_dot_alpha;
    QColor pen = colour;
    pen.setAlpha(alpha + (255 - alpha) / 2);
    QColor fill = colour;
    fill.setAlpha(alpha);
    const int size = LibUtils::narrow<int>(m_dot_size);
    created->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(fill, Qt::SolidPattern), QPen(pen), QSize(size, size)));
    created->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    return created;
}

void AbstractDotplot::createCurves()
{
    for (std::size_t i = 0; i < curveCount(); ++i) {
        QwtPlotCurve* created = createCurve(i);
        created->attach(this);
        created->setZ(i == 0 ? 10 : 0);
        m_curves.push_back(created);
    }
}

void AbstractDotplot::rebuildCurves()
{
    deleteCurves();
    createCurves();
}

void AbstractDotplot::deleteCurves()
{
    for (auto* c : m_curves) {
        delete c; // detaches itself
    }
    m_curves.clear();
}

QwtPlotCurve* AbstractDotplot::curve(std::size_t i) const
{
    VEXOR_EXPECTS(i < curveCount() && i < m_curves.size());
    return m_curves[i];
}

void AbstractDotplot::setColorMode(int mode)
{
    m_color_mode = mode;
    requestRedraw();
}

void AbstractDotplot::setCurvesZ(float z)
{
    for (auto* c : m_curves) {
        c->setZ(z);
    }
}

int AbstractDotplot::nbOfRenderedCurves() const
{
    int rendered = 0;
    for (const auto* c : m_curves) {
        rendered += c->dataSize() != 0 ? 1 : 0;
    }
    return rendered;
}

void AbstractDotplot::redraw()
{
    DataSetReadLock lock(dataSet());
    if (!lock) {
        return;
    }
    QElapsedTimer timer;
    timer.start();
    rebuildCurves();
    const auto chambers = selection();
    if (chambers.empty()) {
        clearCurvesData();
    } else {
        const auto inPipeline = LibOrvidQt::Data::pipelineChamberCount(dataSet());
        for (const auto& chamber : chambers) {
            if (chamber.chamberNumber() >= inPipeline) {
                return;
            }
        }
        try {
            extractDataForCurves(chambers);
        } catch (const std::exception& error) {
            logNotDrawn(this, error);
            return;
        }
    }
    replotAsDrawn(*this, timer);
}

void AbstractDotplot::showEvent(QShowEvent* event)
{
    if (isDirty()) {
        redraw();
    }
    QwtDotplot::showEvent(event);
}

void AbstractDotplot::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    rebuildCurves();
    redraw();
}

void AbstractDotplot::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
}

} // namespace Vostra::Gui::Visualization::Dotplots
