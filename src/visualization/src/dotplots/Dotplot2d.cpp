#include "visualization/dotplots/Dotplot2d.h"

#include "visualization/dotplots/AuditedZoningEdit.h"
#include "visualization/dotplots/PolygonCreator2d.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/display/DotCloud.h"
#include "liborvidqt/display/DotSeries.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/zoning/ZoneTexts.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "zoningeditor/PlotItemPolygon.h"
#include "zoningeditor/PlotItemThreshold.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <QMessageBox>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

namespace Zn = LibOrvidQt::Zoning;

// Permission 3: "Analyse Experiment".
constexpr int analysePermission = 3;

// The largest threshold a double holds exactly.
constexpr double largestThreshold = 9007199254740992.0; // 2^53

bool fitsInInt(double value)
{
    return std::isfinite(value) && std::round(value) >= std::numeric_limits<int>::min()
        && std::round(value) <= std::numeric_limits<int>::max();
}

bool hasIntVertices(const QList<QPointF>& vertices)
{
    return std::all_of(vertices.begin(), vertices.end(),
                       [](const QPointF& p) { return fitsInInt(p.x()) && fitsInInt(p.y()); });
}

QList<QPointF> listOf(const QPolygonF& polygon)
{
    return QList<QPointF>(polygon.begin(), polygon.end());
}

} // namespace

Dotplot2d::Dotplot2d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel, std::size_t yChannel,
                     QWidget* parent, bool editable, bool lastFlag)
    : AbstractDotplot2d(dataSet, xChannel, yChannel, parent), m_last_flag(lastFlag), m_editable(editable),
      m_heatmap(std::make_unique<Heatmap>())
{
    m_heatmap->layer()->attach(this);

    setAxisTitle(QwtPlot::yRight, tr("Density"));
    axisWidget(QwtPlot::yRight)->setColorBarEnabled(true);
    enableAxis(QwtPlot::yRight, false);

    setFocusPolicy(Qt::ClickFocus);
    createCurves();
    setAttribute(Qt::WA_MouseTracking);

    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::zoningModified, this, &Dotplot2d::updateZoning,
            Qt::QueuedConnection);
    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::populationsChanged, this, &Dotplot2d::updateZoning,
            Qt::QueuedConnection);
    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::zoningApplied, this, [this] {
        removePolygonItems();
        redraw();
    });
    connect(this, &ZoningDotPlot::itemDoneBeingMoved, this, &Dotplot2d::updateItemMoved);
    connect(this, &AbstractDotplot2d::channelHasChanged, this, &Dotplot2d::onChannelChanged);

    createThresholdItems(!m_editable || !mayAnalyse());
    m_polygon_creator = std::make_unique<PolygonCreator2d>(this);
}

Dotplot2d::~Dotplot2d() = default;

void Dotplot2d::createThresholdItems(bool locked)
{
    for (auto* old : {m_x_threshold, m_y_threshold}) {
        if (old != nullptr) {
            removeItem(old);
        }
    }
    m_x_threshold =
        new ZoningEditor::PlotItemThreshold(this, 1000.0, m_data_set->channelColor(m_x_channel), Qt::Vertical, locked);
    m_y_threshold =
        new ZoningEditor::PlotItemThreshold(this, 1000.0, m_data_set->channelColor(m_y_channel), Qt::Horizontal, locked);
}

PolygonCreator2d* Dotplot2d::polygonCreator()
{
    return Zn::isPolygons(m_data_set->experiment().temporaryZoning()) ? m_polygon_creator.get() : nullptr;
}

QString Dotplot2d::plotKind() const
{
    return QStringLiteral("2Dplot_") + m_data_set->channelName(m_x_channel) + QStringLiteral("_")
        + m_data_set->channelName(m_y_channel);
}

// --- curves and heat map ---

QColor Dotplot2d::curveColor(std::size_t i) const
{
    if (m_heatmap != nullptr && m_heatmap->shown()) {
        return QColor(Qt::lightGray);
    }
    return LibOrvidQt::dotColor2d(*m_data_set, i, m_x_channel, m_y_channel, m_population_color);
}

void Dotplot2d::clearCurvesData()
{
    AbstractDotplot::clearCurvesData();
    refillHeatmap();
}

void Dotplot2d::extractDataForCurves(const std::vector<LibOrvid::Index>& chambers)
{
    VEXOR_EXPECTS(!chambers.empty());
    const auto buffers = m_data_set->pipelines().buffers();
    LibOrvidQt::DotCloud::Chambers shown;
    shown.reserve(chambers.size());
    for (const auto& chamber : chambers) {
        shown.push_back(buffers->sharedBuffer(static_cast<std::size_t>(chamber.chamberNumber())));
    }
    const LibOrvidQt::ChannelPair channels{m_x_channel, m_y_channel};
    auto& cloud = editableDotCloud();
    cloud.placeDropletPoints(shown, {static_cast<double>(m_x_channel), static_cast<double>(m_y_channel)},
                             [channels](std::size_t, const LibOrvidQt::DotCloud::Buffer& chamber, QPointF* out) {
                                 LibOrvidQt::writeChamberPoints(chamber, channels, out);
                             });
    const bool polygonZoning = Zn::isPolygons(m_data_set->experiment().temporaryZoning());
    const auto classes = LibOrvidQt::DotClassTable::for2d(*m_data_set, colorMode(), m_x_channel, m_y_channel,
                                                          m_data_set->populationModel()->selectedZoneIds(), polygonZoning);
    cloud.classifyByZones(curveCount(), [&classes](const LibOrvid::ZoneList& zones) { return classes.classOf(zones); });
    showCloudSeries();
    refillHeatmap();
    updateZoning();
}

void Dotplot2d::refillHeatmap()
{
    if (!m_heatmap->shown()) {
        return;
    }
    // Every droplet of the shown chambers is in one of the curves: the cloud holds them all
    // (the density does not depend on their order). Cleared curves draw none.
    std::vector<LibOrvidQt::PointSpan> spans;
    boost::optional<HeatmapSource> source;
    if (nbOfRenderedCurves() > 0) {
        spans.push_back({dotCloud().points(), dotCloud().size()});
        source = HeatmapSource{dotCloud().pointsGeneration(), m_heatmap->scale()};
    }
    // The same points at the same scale give the same density: a recolouring keeps it.
    if (!source || !m_heatmap_source || !(*source == *m_heatmap_source)) {
        m_heatmap->setData(spans);
        m_heatmap_source = source;
    }
    const QwtInterval z = m_heatmap->valueInterval();
    axisWidget(QwtPlot::yRight)->setColorMap(z, new HeatmapColorMap());
    axisScaleDraw(QwtPlot::yRight)->enableComponent(QwtAbstractScaleDraw::Labels, false);
    setAxisScale(QwtPlot::yRight, z.minValue(), z.maxValue());
}

boost::optional<HeatmapSettings> Dotplot2d::heatmapSettings() const
{
    return HeatmapSettings{m_heatmap->shown(), m_heatmap->scale()};
}

void Dotplot2d::updateHeatmapSettings(HeatmapSettings settings)
{
    m_heatmap->setVisible(settings.shown);
    m_heatmap->setScale(settings.scale);
    enableAxis(QwtPlot::yRight, settings.shown);
    m_population_display = settings.shown;
    redraw();
}

// --- zoning items ---

bool Dotplot2d::mayAnalyse() const
{
    return LibOrvidQt::Data::hasPermissionOf(m_data_set, analysePermission);
}

LibOrvid::Index Dotplot2d::firstChamber() const
{
    const auto chambers = selection();
    VEXOR_EXPECTS(!chambers.empty());
    return chambers.front();
}

bool Dotplot2d::isZoningEditable() const
{
    const auto& experiment = m_data_set->experiment();
    const auto& applied = experiment.zoning();
    const auto& temporary = experiment.temporaryZoning();
    const auto chambers = selection();
    if (experiment.chamberCount() == 0 || chambers.empty()) {
        return false;
    }
    if (!Zn::areValuesLockedTogether(temporary) && chambers.size() > 1) {
        return false;
    }
    if (Zn::chamberCount(applied) != Zn::chamberCount(temporary)) {
        return false;
    }
    for (const auto& chamber : chambers) {
        if (static_cast<std::size_t>(chamber.chamberNumber()) >= Zn::chamberCount(applied)) {
            return false;
        }
    }
    return Zn::zoneCount(applied) == Zn::zoneCount(temporary);
}

void Dotplot2d::removePolygonItems()
{
    for (const auto& [zone, item] : m_polygon_items) {
        removeItem(item);
    }
    m_polygon_items.clear();
}

void Dotplot2d::onZoningSwitched()
{
    updateZoning();
}

void Dotplot2d::updateZoning()
{
    m_x_threshold->setColor(m_data_set->channelColor(m_x_channel));
    m_y_threshold->setColor(m_data_set->channelColor(m_y_channel));
    removePolygonItems();
    const auto& temporary = m_data_set->experiment().temporaryZoning();
    if (m_editable && Zn::isPolygons(temporary)) {
        const bool locked = !mayAnalyse();
        while (Zn::zoneCount(temporary) > m_polygon_items.size()) {
            const std::size_t key = m_polygon_items.size();
            auto* item = new ZoningEditor::PlotItemPolygon(this, {QPointF(0, 0)}, QColor(0, 0, 0, 255), false, locked);
            // A vertex added or removed by a right click: written back at once. A drag is
            // written back once, when it ends.
            connect(item, &ZoningEditor::PlotItemPolygon::polygonUpdatedVertices, this, [this, item] {
                if (item->state() != ZoningEditor::StateMachine::Moving) {
                    updateItemMoved({item});
                }
            });
            m_polygon_items[key] = item;
        }
    }
    m_x_threshold->setVisible(false);
    m_y_threshold->setVisible(false);
    for (const auto& [zone, item] : m_polygon_items) {
        item->setVisible(false);
    }
    if (isZoningEditable()) {
        synchroniseItems();
    }
}

void Dotplot2d::synchroniseItems()
{
    const auto& experiment = m_data_set->experiment();
    const std::size_t c = static_cast<std::size_t>(firstChamber().chamberNumber());
    const auto* appliedThresholds = boost::get<Zn::PosNegThreshold>(&experiment.zoning());
    const auto* temporaryThresholds = boost::get<Zn::PosNegThreshold>(&experiment.temporaryZoning());
    if (appliedThresholds != nullptr && temporaryThresholds != nullptr) {
        const auto applied = appliedThresholds->thresholdsOfChamber(c);
        const auto temporary = temporaryThresholds->thresholdsOfChamber(c);
        for (const auto& [item, channel] : {std::make_pair(m_x_threshold, m_x_channel), std::make_pair(m_y_threshold, m_y_channel)}) {
            // A plot still on channels of the previous experiment shows no line for them.
            const auto b = temporary.find(channel);
            const auto a = applied.find(channel);
            if (b == temporary.end() || a == applied.end()) {
                item->setVisible(false);
                continue;
            }
            item->setVisible(true);
            item->setValue(static_cast<double>(b->second));
            item->setReferenceValue(static_cast<double>(a->second));
        }
        return;
    }
    const auto* appliedPolygons = boost::get<Zn::Polygons>(&experiment.zoning());
    const auto* temporaryPolygons = boost::get<Zn::Polygons>(&experiment.temporaryZoning());
    if (appliedPolygons == nullptr || temporaryPolygons == nullptr) {
        return;
    }
    const Zn::ChannelPair plotPair(m_x_channel, m_y_channel);
    for (const auto& [zone, item] : m_polygon_items) {
        if (zone >= temporaryPolygons->channelPairCount()) {
            continue;
        }
        if (Zn::sameChannelPair(temporaryPolygons->channelPair(zone), plotPair)) {
            item->setVisible(true);
            item->setVertices(temporaryPolygons->isZoneDefined(zone)
                                  ? listOf(temporaryPolygons->polygon(zone, c, plotPair))
                                  : QList<QPointF>());
            if (zone < appliedPolygons->channelPairCount()) {
                const bool defined = appliedPolygons->isZoneDefined(zone)
                    && Zn::sameChannelPair(appliedPolygons->channelPair(zone), plotPair);
                item->setReferenceVertices(defined ? listOf(appliedPolygons->polygon(zone, c, plotPair))
                                                   : QList<QPointF>());
            }
        }
        std::vector<QColor> colours;
        for (std::size_t p = 0; p < m_data_set->populationCount(); ++p) {
            const auto& population = m_data_set->population(LibOrvidQt::Population::Index(p));
            if (std::find(population.zones.begin(), population.zones.end(), zone) != population.zones.end()) {
                colours.push_back(population.color);
            }
        }
        item->setColor(colours.size() == 1 ? colours.front() : QColor(246, 161, 25, 255), m_population_display);
    }
}

void Dotplot2d::onChannelChanged()
{
    m_x_threshold->setColor(m_data_set->channelColor(m_x_channel));
    m_y_threshold->setColor(m_data_set->channelColor(m_y_channel));
    if (isZoningEditable()
        && static_cast<std::size_t>(firstChamber().chamberNumber()) < Zn::chamberCount(m_data_set->experiment().zoning())) {
        synchroniseItems();
    }
    m_x_threshold->refreshReference();
    m_y_threshold->refreshReference();
}

void Dotplot2d::updateItemMoved(QList<ZoningEditor::PlotItemAbstract*> items)
{
    const bool polygons = Zn::isPolygons(m_data_set->experiment().temporaryZoning());
    bool written = false;
    try {
        if (!isZoningEditable()) {
            return;
        }
        if (mayAnalyse()) {
            std::sort(items.begin(), items.end());
            items.erase(std::unique(items.begin(), items.end()), items.end());
            written = polygons ? writePolygons(items) : writeThresholds(items);
        }
    } catch (const std::exception& error) {
        LibUtils::log(L"Dotplot2d: " + QString::fromLocal8Bit(error.what()).toStdWString(), LibUtils::Error);
    }
    if (written) {
        return;
    }
    // The items go back to the zoning. A polygon item may still be inside its own vertex edit,
    // and a redraw makes the polygon items afresh: they are redrawn once that edit returned.
    if (polygons) {
        QMetaObject::invokeMethod(this, &Dotplot2d::showZoning, Qt::QueuedConnection);
    } else {
        showZoning();
    }
}

void Dotplot2d::showZoning()
{
    updateZoning();
    replot();
}

bool Dotplot2d::writeThresholds(const QList<ZoningEditor::PlotItemAbstract*>& items)
{
    std::vector<std::pair<std::size_t, std::size_t>> changes; // (channel, value)
    for (auto* item : items) {
        if (item != m_x_threshold && item != m_y_threshold) {
            continue;
        }
        const auto* threshold = static_cast<ZoningEditor::PlotItemThreshold*>(item);
        const int axis = item == m_x_threshold ? QwtPlot::xBottom : QwtPlot::yLeft;
        const double v = std::round(clampToAxis(threshold->value(), axis));
        if (!std::isfinite(v) || v < 0 || v > largestThreshold) {
            // Not a threshold.
            return false;
        }
        changes.emplace_back(item == m_x_threshold ? m_x_channel : m_y_channel, static_cast<std::size_t>(v));
    }
    const LibOrvid::Index chamber = firstChamber();
    const std::size_t c = static_cast<std::size_t>(chamber.chamberNumber());
    for (const auto& [channel, value] : changes) {
        const std::wstring entry = L"Threshold of channel " + m_data_set->channelName(channel).toStdWString()
            + L" for chamber #" + std::to_wstring(c) + L" has a new position: " + std::to_wstring(value);
        const LibOrvidQt::ThresholdChange change(channel, chamber, value);
        const auto write = [this, &change] { m_data_set->changeTemporaryThreshold(change); };
        if (!auditedZoningEdit(*m_data_set, entry, this, write)) {
            return false;
        }
    }
    return true;
}

bool Dotplot2d::writePolygons(const QList<ZoningEditor::PlotItemAbstract*>& items)
{
    std::map<std::size_t, QPolygonF> moved;
    for (const auto& [zone, polygonItem] : m_polygon_items) {
        if (!items.contains(polygonItem)) {
            continue;
        }
        const QList<QPointF> vertices = polygonItem->vertices();
        if (!hasIntVertices(vertices)) {
            return false;
        }
        moved[zone] = QPolygonF(QVector<QPointF>(vertices.begin(), vertices.end()));
    }
    const std::size_t c = static_cast<std::size_t>(firstChamber().chamberNumber());
    const std::wstring channels =
        m_data_set->channelName(m_x_channel).toStdWString() + L"/" + m_data_set->channelName(m_y_channel).toStdWString();
    const Zn::ChannelPair pair(m_x_channel, m_y_channel);
    for (const auto& [zone, polygon] : moved) {
        const std::wstring entry = L"Polygon #" + std::to_wstring(zone) + L" defined in channels " + channels
            + L" for chamber #" + std::to_wstring(c) + L" has a new position:\n" + Zn::polygonToText(polygon);
        if (!auditedZoningEdit(*m_data_set, entry, this, [&, zone = zone, &polygon = polygon] {
                m_data_set->setTemporaryPolygon(zone, c, polygon, pair);
            })) {
            return false;
        }
    }
    return true;
}

void Dotplot2d::removeCurrentPolygons()
{
    VEXOR_EXPECTS(Zn::isPolygons(m_data_set->experiment().temporaryZoning()));
    if (!mayAnalyse()) {
        return;
    }
    for (auto* selected : selectedItems()) {
        for (const auto& [zone, item] : m_polygon_items) {
            if (item == selected) {
                if (!auditedZoningEdit(*m_data_set, L"Delete polygon #" + std::to_wstring(zone), this,
                                       [this, zone = zone] { m_data_set->removeTemporaryPolygonZone(zone); })) {
                    return;
                }
                break;
            }
        }
    }
}

void Dotplot2d::addNewPolygon(const QVector<QPointF>& vertices)
{
    const bool polygonZoning = Zn::isPolygons(m_data_set->experiment().temporaryZoning());
    emit heavyProcessingStarted();
    const bool storable = polygonZoning && mayAnalyse()
        && std::all_of(vertices.begin(), vertices.end(),
                       [](const QPointF& p) { return fitsInInt(p.x()) && fitsInInt(p.y()); });
    if (!storable) {
        emit heavyProcessingFinished();
        return;
    }
    const std::wstring entry = L"New polygon defined in channels " + m_data_set->channelName(m_x_channel).toStdWString()
        + L"/" + m_data_set->channelName(m_y_channel).toStdWString() + L" with position:\n" + Zn::polygonToText(vertices);
    const bool added = auditedZoningEdit(*m_data_set, entry, this, [this, &vertices] {
        m_data_set->addPolygonZone(m_x_channel, m_y_channel, QPolygonF(vertices));
    });
    emit heavyProcessingFinished();
    if (added) {
        emit newPolygonCreated();
    }
}

// --- mouse and help ---

void Dotplot2d::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (mayAnalyse()) {
            if (auto* creator = polygonCreator()) {
                creator->mousePressed(mapFromScreen(event->pos().x(), event->pos().y()),
                                      event->modifiers().testFlag(Qt::ControlModifier),
                                      event->modifiers().testFlag(Qt::ShiftModifier));
            }
        } else {
            QMessageBox::information(this, QStringLiteral("PolygoneCreator Permission Penied"),
                                     tr("Permission denied to create a new Polygone."), QMessageBox::Ok);
        }
    }
    QWidget::mousePressEvent(event);
}

void Dotplot2d::mouseMoveEvent(QMouseEvent* event)
{
    if (auto* creator = polygonCreator()) {
        creator->mouseMoved(mapFromScreen(event->pos().x(), event->pos().y()));
    }
    QWidget::mouseMoveEvent(event);
}

void Dotplot2d::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    emit enteredPlot(m_x_channel, m_y_channel);
}

void Dotplot2d::leaveEvent(QEvent* event)
{
    ZoningDotPlot::leaveEvent(event);
    emit leavedPlot();
}

void Dotplot2d::displayHelpPopup()
{
    QMessageBox::information(
        this, QStringLiteral("Help for Dotplot2d"),
        tr("Navigation:\n- Move in the graph using left mouse button,\n- Zoom in the graph or the axis with the mouse "
           "wheel,\n- Reset the default view with double-click,\n- Double-click on any axis to edit bound "
           "values;\n\nThresholding (Line or Polygon type):\n- To move a threshold object (line or polygon), "
           "left-click on it and drag & drop it, then click Apply to validate it (otherwise click on Cancel),\n- To "
           "move the 2 orthogonal line thresholds at once, left-click on their intersection point then drag & drop "
           "them,\n- To move multiple threshold objects (line or polygon), press CTRL + left-click and drag & drop "
           "them,\n- To create a polygon zone, press CTRL and right click to add each vertex,then release CTRL and "
           "right-click to close the polygon,\n- To remove a polygone zone, left-click inside it then click on "
           "REMOVE\n- To move a polygon vertex, left-click on it and drag & drop it,\n- To add a polygon vertex, "
           "right-click on the edge,\n- To remove a polygon vertex, right-click on the vertex,\n- To create a "
           "quadrilateral zone at once, press SHIFT + right-click."),
        QMessageBox::Ok);
}

} // namespace Vostra::Gui::Visualization::Dotplots
