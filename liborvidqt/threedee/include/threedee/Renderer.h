#pragma once
// The 3-D scene of the 3-D dot plot, a window that its plot embeds: a cube of 100 scene
// units per axis with titled, ticked axes and a floor, an orthographic camera turned by an
// orbit controller and zoomed by the wheel, the droplet clusters and the zone volumes. It
// reads no experiment data: its host gives it axes, colours, points and volumes.
//
// Qt3D runs its jobs on Qt's global pool, the pool of the program's own tasks: when the first
// window's engine starts, it sizes the pool to the machine's cores and gives each of its threads
// a change queue that it reads in every frame. So once a renderer exists, the pool keeps its size
// and its threads: one that ends (a smaller pool, waitForDone) leaves the engine a freed queue,
// a crash in its next frame, and with a single thread Qt3D's bounding-volume job waits for ever.
//
// The scene draws a frame only when it changes (its data, its camera, its window) and runs no
// frame at all while its window is hidden.

#include "threedee/SceneMapping.h"

#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/zoning/ZoneShape.h"

#include <Qt3DExtras/Qt3DWindow>

#include <QColor>
#include <QImage>
#include <QList>
#include <QVector3D>

#include <array>
#include <vector>

namespace Qt3DCore {
class QEntity;
class QNode;
class QTransform;
}
namespace Qt3DRender {
class QRenderCapture;
}
namespace Qt3DExtras {
class QCylinderMesh;
class QPhongMaterial;
class QText2DEntity;
}

namespace Vostra::ThreeDee {

class FrameLoop;
class Line;
class PointBillBoard;

// One population's points in data values, and its colour.
struct ClusterPoints {
    std::vector<QVector3D> droplets;
    QColor color;
};

class Renderer : public Qt3DExtras::Qt3DWindow
{
    Q_OBJECT

public:
    explicit Renderer(QScreen* screen = nullptr);
    ~Renderer() override;

    // What the scene holds, for its host and its tests.
    Qt3DCore::QEntity* sceneRoot() const { return m_root; }
    const std::vector<PointBillBoard*>& clusters() const { return m_clusters; }
    const std::vector<Line*>& volumeLines() const { return m_volume_lines; }
    // The axis cylinders in creation order: Y, X, Z.
    const std::vector<Qt3DExtras::QCylinderMesh*>& axisMeshes() const { return m_axis_meshes; }
    // Axis 0 X, 1 Y, 2 Z.
    Qt3DExtras::QText2DEntity* axisTitle(int axis) const;
    Qt3DExtras::QPhongMaterial* axisMaterial(int axis) const;
    QStringList tickLabelTexts(int axis) const;
    const SceneAxes& sceneAxes() const { return m_axes; }
    // The box before the window's aspect is applied.
    const OrthographicBounds& orthographicBounds() const { return m_bounds; }
    // The side of the cells in which the clusters draw one point each, for the shown scale.
    float thinningCell() const { return m_thinning_cell; }
    QColor backgroundColor() const { return m_background; }
    // The engine's frames, paused while the window is hidden.
    const FrameLoop* frameLoop() const { return m_frame_loop; }

    // Asks for a frame of the scene as it is now; frameDrawn follows once it is drawn, which a
    // hidden window puts off until it is shown.
    void requestFrameNotice();

signals:
    // Every mouse press in the window, before the cursor changes.
    void notifyClick(QMouseEvent* ev);
    // A frame asked for by requestFrameNotice has been drawn.
    void frameDrawn();

public slots:
    bool isBackgroundWhite();
    void toggleBackgroundColor();
    void resetCameraPosition();
    void setCameraFaceYX();
    void setCameraFaceYZ();
    void setCameraFaceXZ();
    void setPointSize(float size);
    // New volume lines take the width; the lines drawn keep theirs.
    void setLineWidth(float thickness);
    float getPointSize();
    float getLineWidth();
    // Entries 0, 1, 2 describe X, Y, Z; with fewer than three the axes stay as they are.
    // RuntimeError (a narrowing error), the axes unchanged, for bounds that single
    // precision cannot hold exactly.
    void udpdateAxis(QList<Vostra::LibOrvidQt::AxisParameter> xyz_axis_param);
    void udpdateAxisColors(QList<QColor> xyz_colors);
    // One population's points in data values.
    void addCluster(std::vector<QVector3D> droplets, QColor color);
    // Populations in this order, taken to the scene and thinned side by side on Qt's pool.
    void addClusters(std::vector<ClusterPoints> populations);
    // Replaces every drawn volume by those of the zone shapes, on the axes' channels.
    void addVolumes(std::vector<Vostra::LibOrvidQt::Zoning::ZoneShape> volumes);
    // The volumes stay.
    void clearClusters();
    // Null: the host grabs the window from its screen.
    QImage renderAsImage();

private slots:
    void updateRotationsForHud(QVector3D position);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct AxisLook;
    void setupCameraAndLight();
    void createAxis(const AxisLook& look);
    void createFloor();
    Qt3DExtras::QText2DEntity* createHudText(const QString& text, const QColor& color, int width, int height,
                                             const QVector3D& position, float scale);
    // The camera's box for the window, and the clusters' thinning for its scale.
    void applyProjection();
    void setView(const OrthographicBounds& bounds, const QVector3D& position, const QVector3D& centre,
                 const QVector3D& up);
    // Every text of the scene changes through here, which keeps the glyph atlases in the scene.
    void setHudText(Qt3DExtras::QText2DEntity* entity, const QString& text);
    QSizeF windowSize() const;
    void setOverrideCursor(Qt::CursorShape shape);

    QColor m_background = Qt::white;
    QList<LibOrvidQt::AxisParameter> m_axis_parameters;
    float m_line_width = 4.0F;
    float m_point_size = 3.0F;
    SceneAxes m_axes;
    Qt3DCore::QEntity* m_root;
    // The glyph atlases of the texts; the root's first child.
    Qt3DCore::QNode* m_glyph_atlases;
    std::vector<Qt3DCore::QTransform*> m_hud_transforms;
    std::vector<PointBillBoard*> m_clusters;
    std::vector<Qt3DExtras::QCylinderMesh*> m_axis_meshes;
    std::vector<Line*> m_volume_lines;
    // X, Y, Z.
    std::array<Qt3DExtras::QText2DEntity*, 3> m_titles{};
    std::array<Qt3DExtras::QPhongMaterial*, 3> m_materials{};
    std::array<std::vector<Qt3DExtras::QText2DEntity*>, 3> m_tick_labels;
    OrthographicBounds m_bounds;
    float m_thinning_cell = 0.0F;
    // Whether a press set the application's override cursor that the release takes back.
    bool m_owns_override_cursor = false;
    FrameLoop* m_frame_loop;
    // The frame graph's root, above the default one: it tells when a frame asked for is drawn.
    Qt3DRender::QRenderCapture* m_frame_capture;
    bool m_shown_once = false;
};

} // namespace Vostra::ThreeDee
