#pragma once
// The Qwt plot widget every 2-D plot derives from: white background, axis spacing, the
// chamber-selection slot, clipboard copy, PNG and SVG saving, and coordinate conversions
// reachable through the meta-object system.

#include "visualization/SavableAsImage.h"
#include "visualization/WidgetImageRenderer.h"
#include "visualization/dotplots/AbstractPlot.h"

#include <qwt_plot.h>

#include <QList>
#include <QPoint>
#include <QPointF>

namespace Vostra::Gui::Visualization::Dotplots {

class QwtDotplot : public QwtPlot,
                   public AbstractPlot,
                   public SavableAsImage<QwtDotplot>,
                   public OrvidGui::Vexor::Visualization::WidgetImageRenderer<QwtDotplot>
{
    Q_OBJECT
    Q_PROPERTY(int currentSelectionSize READ currentSelectionSize)

public:
    // With `hoverFilter`, the plot takes part in the main window's pick modes.
    QwtDotplot(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool hoverFilter, QWidget* parent);

    bool isVisible() const override { return QWidget::isVisible(); }
    using AbstractPlot::selection;

    // Saves as SVG; an empty folder lets the user choose the file. Returns the path written.
    QString saveVector(const QString& folder);

    // `value` limited to the current scale of `axis`.
    double clampToAxis(double value, int axis) const;

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void copyToClipboard();
    void saveAsImage();
    void saveAsVectorImage();

public:
    // Chamber number of the shown chamber at `pos` (0 <= pos < selection size).
    Q_INVOKABLE int index(int pos) const;
    // Plot coordinates to a widget pixel, for a canvas at the right and top of the plot.
    Q_INVOKABLE QPoint mapToScreen(int x, int y) const;
    // A widget pixel to plot coordinates.
    Q_INVOKABLE QPointF mapFromScreen(int x, int y) const;
};

} // namespace Vostra::Gui::Visualization::Dotplots
