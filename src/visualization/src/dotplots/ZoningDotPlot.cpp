#include "visualization/dotplots/ZoningDotPlot.h"

#include "visualization/dotplots/PlotSettingsButton.h"
#include "visualization/dotplots/PlotSettingsWidget.h"
#include "visualization/dotplots/TickCountFitter.h"

#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotItemEditor.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace Vostra::Gui::Visualization::Dotplots {

ZoningDotPlot::ZoningDotPlot(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : AbstractDotplot(dataSet, false, parent), m_editor(new ZoningEditor::PlotItemEditor(this)),
      m_navigator(new ZoningEditor::PlotNavigator(this, 0, 0)), m_settings_button(createPlotSettingsButton(this)),
      m_tick_fitter(new TickCountFitter(this, {QwtPlot::xBottom, QwtPlot::yLeft}))
{
    m_navigator->setParent(this);
    connect(m_editor, &ZoningEditor::PlotItemEditor::startItemMoving, this,
            [this](QList<ZoningEditor::PlotItemAbstract*>) { m_navigator->setPanningEnabled(false); });
    connect(m_editor, &ZoningEditor::PlotItemEditor::endItemMoving, this,
            [this](QList<ZoningEditor::PlotItemAbstract*> items) {
                m_navigator->setPanningEnabled(true);
                emit itemDoneBeingMoved(items);
            });
    connect(m_editor, &ZoningEditor::PlotItemEditor::itemSelectionModified, this, &ZoningDotPlot::itemSelectionModified);
    connect(m_navigator, &ZoningEditor::PlotNavigator::axisCliked, this, [this] { openSettings(); });
    installEventFilter(new ActionState::ActionStateHoverlayFilter(this));

    connect(m_settings_button, &QPushButton::clicked, this, [this] { openSettings(); });

}

// The editor watches the plot's events and answers them from the plot's items. It goes before
// the plot is taken apart: deleting the plot's child widgets sends the plot a leave event when
// the pointer is over one of them, and by then the items are gone.
ZoningDotPlot::~ZoningDotPlot()
{
    delete m_editor;
    m_editor = nullptr;
}

QList<ZoningEditor::PlotItemAbstract*> ZoningDotPlot::selectedItems() const
{
    return m_editor->selectedItems();
}

void ZoningDotPlot::removeItem(ZoningEditor::PlotItemAbstract* item)
{
    VEXOR_EXPECTS(m_editor != nullptr);
    item->remove();
    item->detach();
    item->deleteLater();
}

void ZoningDotPlot::connectDotSettings(PlotSettingsWidget* panel)
{
    connect(panel, &PlotSettingsWidget::newDotSize, this, [this](std::size_t value) {
        m_dot_size = value;
        redraw();
    });
    connect(panel, &PlotSettingsWidget::newDotAlpha, this, [this](int value) {
        VEXOR_EXPECTS(value >= 0);
        m_dot_alpha = value;
        redraw();
    });
}

void ZoningDotPlot::clearItemSelection()
{
    const bool wasBlocked = blockSignals(true);
    m_editor->clearSelection();
    blockSignals(wasBlocked);
    replot();
}

double ZoningDotPlot::xMin() const
{
    return m_navigator->axesBounds().xMin;
}

double ZoningDotPlot::xMax() const
{
    return m_navigator->axesBounds().xMax;
}

double ZoningDotPlot::yMin() const
{
    return m_navigator->axesBounds().yMin;
}

double ZoningDotPlot::yMax() const
{
    return m_navigator->axesBounds().yMax;
}

QString ZoningDotPlot::yChannelName() const
{
    return axisTitle(QwtPlot::yLeft).text();
}

QString ZoningDotPlot::xChannelName() const
{
    return axisTitle(QwtPlot::xBottom).text();
}

QRectF ZoningDotPlot::itemBoundingRect(int id) const
{
    QList<QRectF> rectangles;
    for (const auto* item : m_editor->items()) {
        const QRectF bounds = item->boundingRect();
        if (bounds.isValid()) {
            rectangles.append(bounds);
        }
    }
    VEXOR_EXPECTS(id >= 0 && id < rectangles.size());
    return rectangles[id];
}

int ZoningDotPlot::nbOfZoneItems() const
{
    return m_editor->visibleItems().size();
}

void ZoningDotPlot::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_navigator->onDoubleClick(event->pos());
    }
}

void ZoningDotPlot::leaveEvent(QEvent* event)
{
    m_editor->leaveAll();
    QWidget::leaveEvent(event);
}

void ZoningDotPlot::resizeEvent(QResizeEvent* event)
{
    QwtPlot::resizeEvent(event);
    placePlotSettingsButton(m_settings_button);
    m_tick_fitter->fit();
}

} // namespace Vostra::Gui::Visualization::Dotplots
