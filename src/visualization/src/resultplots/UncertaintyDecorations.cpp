/*
 * Keeps the plot items that surround the uncertainty curve: the band, the minimum, two limit
 * lines, the cross of a single chamber and the dots of several. The fixed items are created hidden
 * and attached once, shown by their setters and hidden again by clear, while dots are created and
 * deleted as needed. The object deletes its items itself, so it must go before the plot, which by
 * default deletes whatever is still attached.
 */
#include "visualization/resultplots/UncertaintyDecorations.h"

#include "libutils/Contract.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cmath>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

// The item whose setSymbol receives the disc takes ownership of it. Pen width 0 makes a cosmetic
// pen, one pixel wide whatever the scale.
QwtSymbol* disc(int size, const QColor& pen, const QBrush& brush)
{
    return new QwtSymbol(QwtSymbol::Ellipse, brush, QPen(pen, 0, Qt::SolidLine), QSize(size, size));
}

// AutoScale stays off, the default for a Qwt marker, so a limit far to the right does not stretch
// the axis.
QwtPlotMarker* limitLine(QwtPlot* plot)
{
    auto* line = new QwtPlotMarker();
    line->setLineStyle(QwtPlotMarker::VLine);
    line->setLinePen(QColor(210, 210, 210), 2, Qt::DashLine);
    line->setVisible(false);
    line->attach(plot);
    return line;
}

} // namespace

QwtText PercentagedLabel::label(double value) const
{
    return QwtText(QwtScaleDraw::label(value).text() + QStringLiteral(" %"));
}

UncertaintyDecorations::UncertaintyDecorations(const QColor& colour, QwtPlot* plot) : m_plot(plot)
{
    VEXOR_EXPECTS(plot != nullptr);
    m_band = new QwtPlotIntervalCurve();
    m_band->setStyle(QwtPlotIntervalCurve::Tube);
    m_band->setPen(QColor(200, 200, 200), 0, Qt::SolidLine);
    m_band->setBrush(QBrush(QColor(240, 240, 240), Qt::SolidPattern));
    m_band->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_band->setItemAttribute(QwtPlotItem::AutoScale, true);
    // Lower than the minimum's 10 and the curve's 30, so the grey area lies beneath both.
    m_band->setZ(1);
    m_band->setVisible(false);
    m_band->attach(plot);

    m_minimum = new QwtPlotCurve();
    m_minimum->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    m_minimum->setStyle(QwtPlotCurve::NoCurve);
    m_minimum->setSymbol(disc(8, colour, QBrush(Qt::white, Qt::SolidPattern)));
    m_minimum->setZ(10);
    m_minimum->setVisible(false);
    m_minimum->attach(plot);

    m_lower_limit = limitLine(plot);
    m_upper_limit = limitLine(plot);

    m_chamber = new QwtPlotMarker();
    m_chamber->setLineStyle(QwtPlotMarker::Cross);
    m_chamber->setLinePen(colour, 1, Qt::DotLine);
    m_chamber->setSymbol(disc(12, colour, QBrush(colour, Qt::SolidPattern)));
    m_chamber->setItemAttribute(QwtPlotItem::AutoScale, true);
    m_chamber->setVisible(false);
    m_chamber->attach(plot);
}

UncertaintyDecorations::~UncertaintyDecorations()
{
    // Deleting an item detaches it from the plot.
    deleteChamberDots();
    delete m_chamber;
    delete m_upper_limit;
    delete m_lower_limit;
    delete m_minimum;
    delete m_band;
}

void UncertaintyDecorations::clear()
{
    m_chamber->setValue(0, 0);
    hideMarkers();
    deleteChamberDots();
    m_band->setVisible(false);
}

// Leaves the band and the chamber dots as they are; clear deals with those itself.
void UncertaintyDecorations::hideMarkers()
{
    m_lower_limit->setVisible(false);
    m_upper_limit->setVisible(false);
    m_chamber->setVisible(false);
    m_minimum->setVisible(false);
}

void UncertaintyDecorations::addChamberDot(const QPointF& point, const QColor& colour)
{
    auto* dot = new QwtPlotMarker();
    dot->setLineStyle(QwtPlotMarker::NoLine);
    dot->setSymbol(disc(6, colour, QBrush(colour, Qt::SolidPattern)));
    dot->setItemAttribute(QwtPlotItem::AutoScale, true);
    dot->setValue(point);
    dot->attach(m_plot);
    m_chamber_dots.push_back(dot);
}

// A NaN or infinite coordinate, as for a chamber without positive droplets, hides the cross
// instead of placing it.
void UncertaintyDecorations::setChamberPoint(const QPointF& point)
{
    if (std::isfinite(point.x()) && std::isfinite(point.y())) {
        m_chamber->setValue(point);
        m_chamber->setVisible(true);
        return;
    }
    m_chamber->setValue(0, 0);
    m_chamber->setVisible(false);
}

void UncertaintyDecorations::setMinimumPoint(const QPointF& point)
{
    m_minimum->setSamples(QVector<QPointF>{point});
    m_minimum->setVisible(true);
}

void UncertaintyDecorations::setDynamicRange(double lower, double upper)
{
    // A vertical line uses the x value alone, so the 0 has no effect on the drawing.
    m_lower_limit->setValue(lower, 0);
    m_lower_limit->setVisible(true);
    m_upper_limit->setValue(upper, 0);
    m_upper_limit->setVisible(true);
}

void UncertaintyDecorations::setBand(const QVector<QwtIntervalSample>& samples)
{
    // Samples are taken as given, so undefined ends must be filled in beforehand, as completeBand
    // does.
    m_band->setSamples(samples);
    m_band->setVisible(true);
}

double UncertaintyDecorations::maxDotUncertainty() const
{
    // The starting value is also the floor that keeps the axis from shrinking around small values:
    // dots at 5 and 12 give 20, dots at 12 and 35 give 35.
    double largest = 20;
    for (const auto* dot : m_chamber_dots) {
        const double y = dot->yValue();
        if (std::isfinite(y)) {
            largest = std::max(largest, y);
        }
    }
    return largest;
}

void UncertaintyDecorations::deleteChamberDots()
{
    for (auto* dot : m_chamber_dots) {
        delete dot;
    }
    // clear and the destructor both come here, so the list is emptied to keep the next call from
    // deleting the same dots again.
    m_chamber_dots.clear();
}

} // namespace Vostra::Gui::Visualization::Dotplots
