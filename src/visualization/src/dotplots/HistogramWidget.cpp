#include "visualization/dotplots/HistogramWidget.h"

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_histogram.h>
#include <qwt_plot_marker.h>
#include <qwt_samples.h>

namespace Vostra::Gui::Visualization::Dotplots {

HistogramWidget::HistogramWidget(const QString& xTitle, bool withLegend, QWidget* parent) : QwtPlot(parent)
{
    setAxisTitle(QwtPlot::xBottom, xTitle);
    auto* grid = new QwtPlotGrid();
    grid->enableX(false);
    grid->enableY(true);
    grid->enableXMin(false);
    grid->enableYMin(false);
    grid->setMajorPen(Qt::gray, 0, Qt::DotLine);
    grid->attach(this);
    if (withLegend) {
        m_legend = new QwtLegend();
        m_legend->setDefaultItemMode(QwtLegendData::Checkable);
        insertLegend(m_legend, QwtPlot::BottomLegend);
        connect(m_legend, &QwtLegend::checked, this,
                [this](const QVariant& info, bool on, int) { showItem(info, on); });
    }
    setAutoReplot(false);
}

HistogramWidget::~HistogramWidget()
{
    clearHistograms();
    clearVerticalThresholds();
}

void HistogramWidget::addValues(QString legend, QColor color, DataCollection values, double step_size)
{
    QVector<QwtIntervalSample> samples;
    samples.reserve(static_cast<int>(values.size()));
    for (const auto& [edge, count] : values) {
        QwtInterval interval(edge, edge + step_size, QwtInterval::ExcludeMaximum);
        samples.append(QwtIntervalSample(count == 0 ? 0.1 : static_cast<double>(count), interval));
    }
    auto* histogram = new QwtPlotHistogram(legend);
    histogram->setStyle(QwtPlotHistogram::Columns);
    setColor(histogram, color.isValid() ? color : QColor(Qt::white));
    histogram->setSamples(samples);
    histogram->setBaseline(0.1);
    histogram->attach(this);
    m_histograms.append(histogram);
    checkLegendEntry(histogram);
}

void HistogramWidget::addVerticalLine(std::size_t, float value, QColor color, QString label)
{
    auto* line = label.isEmpty() ? new QwtPlotMarker() : new QwtPlotMarker(label);
    line->setLineStyle(QwtPlotMarker::VLine);
    line->setLinePen(color, 0, Qt::SolidLine);
    line->setVisible(true);
    line->setValue(static_cast<double>(value), 0.1);
    line->setItemAttribute(QwtPlotItem::Legend, true);
    line->attach(this);
    m_vertical_lines.append(line);
    checkLegendEntry(line);
}

void HistogramWidget::clearHistograms()
{
    for (auto* histogram : m_histograms) {
        if (m_legend != nullptr) {
            if (auto* label = m_legend->legendWidget(itemToInfo(histogram))) {
                label->deleteLater();
            }
        }
        histogram->detach();
        delete histogram;
    }
    m_histograms.clear();
}

void HistogramWidget::clearVerticalThresholds()
{
    for (auto* line : m_vertical_lines) {
        line->detach();
        delete line;
    }
    m_vertical_lines.clear();
}

void HistogramWidget::setColor(QwtPlotHistogram* histogram, QColor color)
{
    histogram->setBrush(QBrush(color, Qt::SolidPattern));
    histogram->setPen(QPen(Qt::white, 0.5));
}

void HistogramWidget::showItem(QVariant item_info, bool on)
{
    if (auto* item = infoToItem(item_info)) {
        item->setVisible(on);
    }
}

void HistogramWidget::checkLegendEntry(QwtPlotItem* item)
{
    if (m_legend == nullptr) {
        return;
    }
    if (auto* label = qobject_cast<QwtLegendLabel*>(m_legend->legendWidget(itemToInfo(item)))) {
        label->setChecked(true);
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
