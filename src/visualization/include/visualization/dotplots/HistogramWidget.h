#pragma once
// A Qwt plot of any number of histograms (one item per addValues) and vertical marker lines,
// with an optional checkable legend that shows or hides each item.

#include "liborvidqt/display/FluorescenceHistogram.h"

#include <qwt_plot.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstddef>

class QwtLegend;
class QwtPlotHistogram;
class QwtPlotMarker;

namespace Vostra::Gui::Visualization::Dotplots {

using DataCollection = LibOrvidQt::DataCollection;

class HistogramWidget : public QwtPlot
{
    Q_OBJECT

public:
    HistogramWidget(const QString& xTitle, bool withLegend, QWidget* parent);
    ~HistogramWidget() override;

    const QList<QwtPlotHistogram*>& histograms() const { return m_histograms; }
    const QList<QwtPlotMarker*>& verticalLines() const { return m_vertical_lines; }

public slots:
    // One histogram titled `legend`: a column per bin [edge, edge + step_size) of its count,
    // 0.1 for an empty bin so that a log axis shows it.
    void addValues(QString legend, QColor color, DataCollection values, double step_size);
    // `channel` is not used.
    void addVerticalLine(std::size_t channel, float value, QColor color, QString label = QString());
    void clearHistograms();
    void clearVerticalThresholds();

private slots:
    void setColor(QwtPlotHistogram* histogram, QColor color);
    void showItem(QVariant item_info, bool on);

private:
    void checkLegendEntry(QwtPlotItem* item);

    QwtLegend* m_legend = nullptr;
    QList<QwtPlotHistogram*> m_histograms;
    QList<QwtPlotMarker*> m_vertical_lines;
};

} // namespace Vostra::Gui::Visualization::Dotplots
