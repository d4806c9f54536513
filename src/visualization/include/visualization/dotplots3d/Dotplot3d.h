#pragma once
// The 3-D dot plot: the droplets of the selected chambers in three channels as a point cloud
// in the 3-D scene, coloured by threshold zone in a three-channel experiment, with the volumes
// of the chosen zones drawn as wireframe prisms. Its image is a grab of the scene's window.
//
// A redraw is a build: from its start until the scene has drawn the new cloud, the plot tells
// its build watcher, for its host to show the waiting disc, and the scene's
// window, which would cover the disc, is hidden while the cloud is computed. Redraws during a
// build join it.

#include "visualization/SavableAsImage.h"
#include "visualization/dotplots/AbstractPlot.h"

#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class QMouseEvent;

namespace Vostra::ThreeDee {
class Renderer;
}
namespace Vostra::Gui::ActionState {
class ActionStateHoverlayFilter;
}

namespace Vostra::Gui::Visualization::Dotplots {

class Dotplot3d : public QWidget, public AbstractPlot, public SavableAsImage<Dotplot3d>
{
    Q_OBJECT

public:
    // `parent` must not be null; `data` is not owned.
    Dotplot3d(QWidget* parent, LibOrvidQt::Data::ExperimentDataSet* data);
    ~Dotplot3d() override;

    // Whether the scene's window is shown.
    bool isVisible() const override;
    void redraw() override;
    QString plotKind() const override;
    using AbstractPlot::selection;

    ThreeDee::Renderer* renderer() const { return m_renderer; }
    QWidget* windowContainer() const { return m_container; }
    const LibOrvid::ZoneContainer_t& selectedZones() const { return m_selected_zones; }
    // Called with true when a build starts and with false when its cloud is drawn on the
    // scene's window, or the window was hidden first.
    void setBuildWatcher(std::function<void(bool building)> watcher) { m_build_watcher = std::move(watcher); }
    bool isBuilding() const { return m_building; }

    // Channel ids shown on X, Y and Z; the 3-D page sets them, then calls updateAxis.
    std::size_t x_channel = 0;
    std::size_t y_channel = 0;
    std::size_t z_channel = 0;

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> chamber_indexes);
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    void displayHelpPopup();
    void copyToClipboard();
    void saveAsImage();
    // The scene's window as its screen shows it; null where the platform cannot grab it.
    QImage renderAsImage();
    // Nothing without a selected chamber, or with several under a zoning that is not common
    // to all chambers; otherwise the zones' volumes in the first selected chamber are drawn.
    void selectZones(Vostra::LibOrvid::ZoneContainer_t zones);
    void refreshAxisChannelColors();
    void newXChannel(size_t channel_id);
    void newYChannel(size_t channel_id);
    void newZChannel(size_t channel_id);
    float getPointSize();
    float getLineWidth();
    void setPointSize(float size);
    bool isBackgroundWhite();
    void setLineWidth(float thickness);
    void toggleBackgroundColor();
    void resetCamera();
    void setCameraFaceYX();
    void setCameraFaceYZ();
    void setCameraFaceXZ();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onRendererClicked(QMouseEvent* event);
    // Whether the read lock is free and the selection lies within the pipelines.
    bool readyToDraw() const;
    // The redraw itself; false when it was skipped and the plot stays dirty.
    bool drawCloud();
    void onFrameDrawn();
    void finishBuild();
    void extractDataToDisplay(const std::vector<LibOrvid::Index>& chambers);
    void updateVolumes();
    void channelChanged();

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    LibOrvid::ZoneContainer_t m_selected_zones;
    ThreeDee::Renderer* m_renderer;
    QWidget* m_container;
    ActionState::ActionStateHoverlayFilter* m_pick_filter;
    std::function<void(bool building)> m_build_watcher;
    bool m_building = false;
    // Frames asked for by the build's redraws and not drawn yet.
    int m_frames_awaited = 0;
};

} // namespace Vostra::Gui::Visualization::Dotplots
