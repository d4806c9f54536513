/*
 * Base for dot plots that draw the selected chambers as Qwt curves, one per colour class or
 * whatever curveColor() tells apart. redraw() rebuilds the curves, has extractDataForCurves() fill
 * them and then replots, all under a read lock on the data set. The curves are owned here, while
 * the dot layer and the cloud series hold plain pointers, so the order of creation and deletion
 * matters.
 */
#include "visualization/dotplots/AbstractDotplot.h"

#include "visualization/DataSetReadLock.h"
#include "visualization/dotplots/DotCurve.h"
#include "visualization/dotplots/DotLayer.h"
#include "visualization/dotplots/RedrawLog.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/display/DotCloud.h"
#include "libutils/Contract.h"

#include <qwt_symbol.h>

#include <QElapsedTimer>

#include <exception>

namespace Vostra::Gui::Visualization::Dotplots {

AbstractDotplot::AbstractDotplot(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool hoverFilter, QWidget* parent)
    : QwtDotplot(dataSet, hoverFilter, parent), m_cloud(std::make_unique<LibOrvidQt::DotCloud>()),
      m_dot_layer(std::make_unique<DotLayer>())
{
}

AbstractDotplot::~AbstractDotplot()
{
    // Done in the body, while the dot layer, the cloud and the plot still exist.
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
    // The outline lies halfway between the fill's opacity and full opacity: alpha 100 gives 100 +
    // 155 / 2 = 177.
    pen.setAlpha(alpha + (255 - alpha) / 2);
    QColor fill = colour;
    fill.setAlpha(alpha);
    const int size = LibUtils::narrow<int>(m_dot_size);
    // The curve takes ownership of the symbol.
    created->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(fill, Qt::SolidPattern), QPen(pen), QSize(size, size)));
    created->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    return created;
}

void AbstractDotplot::createCurves()
{
    std::vector<const DotCurve*> layered;
    for (std::size_t i = 0; i < curveCount(); ++i) {
        QwtPlotCurve* created = createCurve(i);
        created->attach(this);
        // Qwt paints higher z values later, so the first curve lies above the others.
        created->setZ(i == 0 ? 10 : 0);
        m_curves.push_back(created);
        // Curves of another type are kept and drawn, but stay outside the dot layer.
        if (auto* dots = dynamic_cast<DotCurve*>(created)) {
            dots->setDotLayer(m_dot_layer.get());
            layered.push_back(dots);
        }
    }
    m_dot_layer->setCurves(std::move(layered));
}

void AbstractDotplot::showCloudSeries()
{
    // Series k feeds curve k, so the counts must match. Each curve owns its series object, which
    // only refers to the cloud.
    VEXOR_EXPECTS(m_cloud->seriesCount() == m_curves.size());
    for (std::size_t k = 0; k < m_curves.size(); ++k) {
        m_curves[k]->setData(new DotCloudSeries(m_cloud.get(), k));
    }
}

void AbstractDotplot::rebuildCurves()
{
    deleteCurves();
    createCurves();
}

void AbstractDotplot::deleteCurves()
{
    // The layer must forget the curves before they are deleted, or it would be left with dangling
    // pointers.
    m_dot_layer->setCurves({});
    for (auto* c : m_curves) {
        delete c; // detaches itself
    }
    m_curves.clear();
}

QwtPlotCurve* AbstractDotplot::curve(std::size_t i) const
{
    // curveCount() can differ from the number of curves built so far, so both limits are checked.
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
        // Replaces the first curve's raised position too; the next rebuild brings back 10 and 0.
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
    // An empty selection still reaches the replot below, which wipes the old dots from the plot.
    if (chambers.empty()) {
        clearCurvesData();
    } else {
        const auto inPipeline = LibOrvidQt::Data::pipelineChamberCount(dataSet());
        for (const auto& chamber : chambers) {
            // Numbers count from zero: with 4 chambers in the pipeline, 0 to 3 pass. One chamber
            // beyond that ends the whole redraw without a replot.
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
    // Catches up on a redraw that was still due, before the layout is computed from its result.
    redrawIfDirty();
    // Axis titles and scales set while the plot was hidden asked for no new layout (Qt posts
    // layout requests only to visible widgets): the axes take the room they now need.
    updateLayout();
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
    // Goes past QwtDotplot to the QWidget handler, which ignores the event so that a parent, such
    // as a scroll area, can use it.
    QWidget::wheelEvent(event);
}

} // namespace Vostra::Gui::Visualization::Dotplots
