#include "visualization/dotplots/QwtDotplot.h"

#include "visualization/dotplots/GuardedWork.h"

#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"

#include <qwt_plot_renderer.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <QApplication>
#include <QClipboard>

#include <exception>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

QWidget* checkedCanvas(QwtPlot* plot)
{
    QWidget* canvas = plot->canvas();
    VEXOR_EXPECTS(canvas != nullptr);
    return canvas;
}

} // namespace

QwtDotplot::QwtDotplot(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool hoverFilter, QWidget* parent)
    : QwtPlot(parent), AbstractPlot(dataSet), SavableAsImage<QwtDotplot>(dataSet, checkedCanvas(this))
{
    setAutoReplot(false);
    setStyleSheet(QStringLiteral("background-color:white;"));
    axisWidget(QwtPlot::yLeft)->setSpacing(10);
    axisWidget(QwtPlot::xBottom)->setSpacing(10);
    if (hoverFilter) {
        installEventFilter(new ActionState::ActionStateHoverlayFilter(this));
    }
}

QString QwtDotplot::saveVector(const QString& folder)
{
    const QString suffix = QStringLiteral(".svg");
    return saveWidgetImage(imageWidget(), defaultFileName(suffix), folder, suffix,
                           checkedWriter([this](const QString& path) {
                               auto* renderer = new QwtPlotRenderer();
                               renderer->renderDocument(this, path, QSizeF(150, 100), 300);
                               renderer->deleteLater();
                           }));
}

double QwtDotplot::clampToAxis(double value, int axis) const
{
    const QwtScaleDiv& division = axisScaleDiv(axis);
    const double lower = division.lowerBound();
    const double upper = division.upperBound();
    if (value > upper) {
        return upper;
    }
    return value < lower ? lower : value;
}

void QwtDotplot::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    guarded(this, [&] { setSelection(indexes); });
}

void QwtDotplot::copyToClipboard()
{
    guarded(this, [&] { QApplication::clipboard()->setImage(renderAsImage(), QClipboard::Clipboard); });
}

void QwtDotplot::saveAsImage()
{
    guarded(this, [&] { save(QString()); });
}

void QwtDotplot::saveAsVectorImage()
{
    guarded(this, [&] { saveVector(QString()); });
}

int QwtDotplot::index(int pos) const
{
    const auto shown = selection();
    VEXOR_EXPECTS(pos >= 0 && static_cast<std::size_t>(pos) < shown.size());
    return LibUtils::narrow<int>(shown[static_cast<std::size_t>(pos)].chamberNumber());
}

QPoint QwtDotplot::mapToScreen(int x, int y) const
{
    const QPointF onCanvas(canvasMap(QwtPlot::xBottom).transform(x), canvasMap(QwtPlot::yLeft).transform(y));
    QPoint pixel = onCanvas.toPoint();
    pixel.rx() += width() - canvas()->width();
    return pixel;
}

QPointF QwtDotplot::mapFromScreen(int x, int y) const
{
    const QPoint onCanvas = canvas()->mapFrom(const_cast<QwtDotplot*>(this), QPoint(x, y));
    return {canvasMap(QwtPlot::xBottom).invTransform(onCanvas.x()), canvasMap(QwtPlot::yLeft).invTransform(onCanvas.y())};
}

} // namespace Vostra::Gui::Visualization::Dotplots
