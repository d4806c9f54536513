#include "visualization/dotplots3d/Dotplot3d.h"

#include "visualization/dotplots3d/CloudPopulations.h"
#include "visualization/dotplots/GuardedWork.h"

#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/display/OrderedTasks.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "threedee/Renderer.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <array>
#include <exception>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

using LibOrvidQt::Data::MultiChamberDropletRange;

void logFailure(const QObject* object, const std::exception& error)
{
    LibUtils::log((QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(": ") +
                   QString::fromLocal8Bit(error.what()))
                      .toStdWString(),
                  LibUtils::Error);
}

// One chamber's droplets with the empty populations its task fills.
struct ChamberInput {
    MultiChamberDropletRange droplets;
    QList<ThreeDee::DataPopulation> populations;
};

} // namespace

Dotplot3d::Dotplot3d(QWidget* parent, LibOrvidQt::Data::ExperimentDataSet* data)
    : QWidget(parent), AbstractPlot(data), SavableAsImage<Dotplot3d>(data, this), m_data_set(data),
      m_renderer(new ThreeDee::Renderer(nullptr)), m_container(nullptr),
      m_pick_filter(new ActionState::ActionStateHoverlayFilter(this))
{
    VEXOR_EXPECTS(parent != nullptr);
    installEventFilter(m_pick_filter);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    m_container = QWidget::createWindowContainer(m_renderer, this);
    layout->addWidget(m_container);

    connect(m_renderer, &ThreeDee::Renderer::notifyClick, this, &Dotplot3d::onRendererClicked);
    connect(m_renderer, &ThreeDee::Renderer::frameDrawn, this, &Dotplot3d::onFrameDrawn);
    // Announced on a worker too (an open, computed thresholds): the scene changes on this thread.
    connect(data, &LibOrvidQt::Data::ExperimentDataSet::zoningModified, this,
            [this] { guarded(this, [this] { requestRedraw(); }); });
    connect(data, &LibOrvidQt::Data::ExperimentDataSet::zoningApplied, this, [this] { selectZones({}); });
}

Dotplot3d::~Dotplot3d() = default;

bool Dotplot3d::isVisible() const
{
    return m_renderer->isVisible();
}

QString Dotplot3d::plotKind() const
{
    return QStringLiteral("Dotplot3d");
}

void Dotplot3d::onChamberSelectionChanged(QList<LibOrvid::Index> chamber_indexes)
{
    guarded(this, [&] { setSelection(chamber_indexes); });
}

void Dotplot3d::updateAxis(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded(this, [&] { m_renderer->udpdateAxis(std::move(parameters)); });
}

void Dotplot3d::displayHelpPopup()
{
    QMessageBox::information(this, QStringLiteral("Help for Dotplot3d"), tr("Help Popup for Dotplot3d"),
                             QMessageBox::Ok);
}

void Dotplot3d::copyToClipboard()
{
    const QImage image = renderAsImage();
    if (image.isNull()) {
        LibUtils::log(L"Dotplot3d: the 3-D view could not be grabbed, the clipboard is left as it was",
                      LibUtils::Error);
        return;
    }
    QApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void Dotplot3d::saveAsImage()
{
    guarded(this, [&] { save(QString()); });
}

QImage Dotplot3d::renderAsImage()
{
    QScreen* screen = m_renderer->screen();
    if (screen == nullptr || !m_renderer->isVisible()) {
        return {};
    }
    return screen->grabWindow(m_renderer->winId()).toImage();
}

void Dotplot3d::selectZones(LibOrvid::ZoneContainer_t zones)
{
    const auto chambers = selection();
    if (chambers.empty()) {
        return;
    }
    if (chambers.size() >= 2 && !LibOrvidQt::Zoning::areValuesLockedTogether(m_data_set->experiment().zoning())) {
        return;
    }
    m_selected_zones = std::move(zones);
    guarded(this, [this] { updateVolumes(); });
}

void Dotplot3d::updateVolumes()
{
    std::vector<LibOrvidQt::Zoning::ZoneShape> volumes;
    const auto chambers = selection();
    if (!chambers.empty()) {
        QReadWriteLock* lock = LibOrvidQt::Data::dataSetLock(m_data_set);
        if (!lock->tryLockForRead()) {
            return;
        }
        try {
            const auto& zoning = m_data_set->experiment().zoning();
            const auto ids = LibOrvidQt::Zoning::zoneIds(zoning);
            const bool chamberInZoning = chambers.front().chamberNumber() < LibOrvidQt::Zoning::chamberCount(zoning);
            for (const auto zone : m_selected_zones) {
                if (!chamberInZoning || std::find(ids.begin(), ids.end(), zone) == ids.end()) {
                    continue;
                }
                if (auto shape = LibOrvidQt::Zoning::zoneShape(zoning, zone, chambers.front())) {
                    volumes.push_back(std::move(*shape));
                }
            }
        } catch (...) {
            lock->unlock();
            throw;
        }
        lock->unlock();
    }
    m_renderer->addVolumes(std::move(volumes));
    if (QWidget::isVisible()) {
        update();
    }
}

void Dotplot3d::refreshAxisChannelColors()
{
    guarded(this, [this] {
        const auto parameters = LibOrvidQt::Data::axisParametersOf(m_data_set);
        if (parameters.size() <= 2) {
            return;
        }
        QList<LibOrvidQt::AxisParameter> shown;
        for (const std::size_t channel : {x_channel, y_channel, z_channel}) {
            for (const auto& parameter : parameters) {
                if (parameter.channel_id == channel) {
                    shown.append(parameter);
                    break;
                }
            }
        }
        m_renderer->udpdateAxis(shown);
        const auto& channels = m_data_set->experiment().channels();
        QList<QColor> colors;
        for (const std::size_t channel : {x_channel, y_channel, z_channel}) {
            colors.append(QColor(QString::fromStdWString(channels.at(channel).color)));
        }
        m_renderer->udpdateAxisColors(colors);
    });
}

void Dotplot3d::channelChanged()
{
    refreshAxisChannelColors();
    guarded(this, [this] {
        updateVolumes();
        redraw();
    });
}

void Dotplot3d::newXChannel(size_t channel_id)
{
    x_channel = channel_id;
    channelChanged();
}

void Dotplot3d::newYChannel(size_t channel_id)
{
    y_channel = channel_id;
    channelChanged();
}

void Dotplot3d::newZChannel(size_t channel_id)
{
    z_channel = channel_id;
    channelChanged();
}

float Dotplot3d::getPointSize()
{
    return m_renderer->getPointSize();
}

float Dotplot3d::getLineWidth()
{
    return m_renderer->getLineWidth();
}

void Dotplot3d::setPointSize(float size)
{
    m_renderer->setPointSize(size);
}

bool Dotplot3d::isBackgroundWhite()
{
    return m_renderer->isBackgroundWhite();
}

void Dotplot3d::setLineWidth(float thickness)
{
    m_renderer->setLineWidth(thickness);
}

void Dotplot3d::toggleBackgroundColor()
{
    m_renderer->toggleBackgroundColor();
}

void Dotplot3d::resetCamera()
{
    m_renderer->resetCameraPosition();
}

void Dotplot3d::setCameraFaceYX()
{
    m_renderer->setCameraFaceYX();
}

void Dotplot3d::setCameraFaceYZ()
{
    m_renderer->setCameraFaceYZ();
}

void Dotplot3d::setCameraFaceXZ()
{
    m_renderer->setCameraFaceXZ();
}

void Dotplot3d::showEvent(QShowEvent* event)
{
    if (isDirty() && isVisible()) {
        guarded(this, [this] { redraw(); });
    }
    QWidget::showEvent(event);
}

void Dotplot3d::hideEvent(QHideEvent* event)
{
    // A hidden scene draws nothing: the build ends here rather than holding its host.
    finishBuild();
    QWidget::hideEvent(event);
}

void Dotplot3d::onFrameDrawn()
{
    if (m_frames_awaited > 0 && --m_frames_awaited == 0) {
        finishBuild();
    }
}

void Dotplot3d::finishBuild()
{
    m_frames_awaited = 0;
    if (!m_building) {
        return;
    }
    m_building = false;
    if (m_build_watcher) {
        m_build_watcher(false);
    }
}

void Dotplot3d::onRendererClicked(QMouseEvent* event)
{
    m_pick_filter->pickFromWindow(this, event->button() == Qt::LeftButton);
}

void Dotplot3d::redraw()
{
    if (!isVisible() || !readyToDraw()) {
        return;
    }
    // A redraw during a build belongs to it: the build ends with the frame of the last one.
    const bool starts = !m_building;
    m_building = true;
    // Hidden first, so that the scene's window does not cover the disc that the host shows
    // while the cloud is computed.
    m_container->hide();
    if (starts && m_build_watcher) {
        m_build_watcher(true);
    }
    bool drawn = false;
    try {
        drawn = drawCloud();
    } catch (...) {
        m_container->show();
        if (m_frames_awaited == 0) {
            finishBuild();
        }
        throw;
    }
    m_container->show();
    if (drawn && isVisible()) {
        ++m_frames_awaited;
        m_renderer->requestFrameNotice();
    } else if (m_frames_awaited == 0) {
        finishBuild();
    }
}

bool Dotplot3d::readyToDraw() const
{
    QReadWriteLock* lock = LibOrvidQt::Data::dataSetLock(m_data_set);
    if (!lock->tryLockForRead()) {
        return false;
    }
    const auto chambers = selection();
    const std::size_t pipelineChambers = LibOrvidQt::Data::pipelineChamberCount(m_data_set);
    const bool inPipelines = std::all_of(chambers.begin(), chambers.end(), [&](const LibOrvid::Index& chamber) {
        return chamber.chamberNumber() < pipelineChambers;
    });
    // A new experiment arrives before its channels reach the axes, which may still name
    // channels of the one before: the cloud waits for its axes.
    const auto& channels = m_data_set->experiment().channels();
    const std::array<std::size_t, 3> shown{x_channel, y_channel, z_channel};
    const bool channelsShown =
        std::all_of(shown.begin(), shown.end(), [&](std::size_t channel) { return channels.count(channel) != 0; });
    lock->unlock();
    return inPipelines && channelsShown;
}

bool Dotplot3d::drawCloud()
{
    QReadWriteLock* lock = LibOrvidQt::Data::dataSetLock(m_data_set);
    if (!lock->tryLockForRead()) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const auto chambers = selection();
    const std::size_t pipelineChambers = LibOrvidQt::Data::pipelineChamberCount(m_data_set);
    for (const auto& chamber : chambers) {
        if (chamber.chamberNumber() >= pipelineChambers) {
            lock->unlock();
            return false;
        }
    }
    try {
        extractDataToDisplay(chambers);
    } catch (const std::exception& error) {
        lock->unlock();
        logFailure(this, error);
        return false;
    }
    clearDirty();
    LibUtils::log((QString::fromLatin1(metaObject()->className()) + QStringLiteral(" drawn in ") +
                   QString::number(clock.elapsed()) + QStringLiteral("ms"))
                      .toStdWString(),
                  LibUtils::Trace);
    lock->unlock();
    return true;
}

void Dotplot3d::extractDataToDisplay(const std::vector<LibOrvid::Index>& chambers)
{
    m_renderer->clearClusters();
    if (!chambers.empty()) {
        const auto& experiment = m_data_set->experiment();
        const CloudLayout layout{{x_channel, y_channel, z_channel},
                                 sortsByZone(experiment.channelCount(), experiment.zoning(),
                                             experiment.temporaryZoning())};
        const auto empty = initialPopulations(experiment.zoning());
        // The droplet ranges are taken here, on the GUI thread; the tasks only walk them.
        std::vector<ChamberInput> inputs;
        inputs.reserve(chambers.size());
        for (const auto& chamber : chambers) {
            inputs.push_back({LibOrvidQt::Data::chamberDropletRange(m_data_set, chamber.chamberNumber()), empty});
        }
        // Each task takes only its own chamber's input.
        auto results = LibOrvidQt::resultsInPositionOrder(inputs.size(), [&inputs, &layout](std::size_t position) {
            auto& input = inputs[position];
            return computeChamberPopulations(input.droplets, layout, std::move(input.populations));
        });
        auto merged = mergePopulations(std::move(results));
        std::vector<ThreeDee::ClusterPoints> clusters;
        clusters.reserve(merged.size());
        for (auto& population : merged) {
            clusters.push_back({std::vector<QVector3D>(population.points.cbegin(), population.points.cend()),
                                population.color});
            population.points = QVector<QVector3D>();
        }
        m_renderer->addClusters(std::move(clusters));
    }
    refreshAxisChannelColors();
}

} // namespace Vostra::Gui::Visualization::Dotplots
