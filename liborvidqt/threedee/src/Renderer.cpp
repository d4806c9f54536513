#include "threedee/Renderer.h"

#include "threedee/FrameLoop.h"
#include "threedee/Line.h"
#include "threedee/PointBillBoard.h"
#include "threedee/PointThinning.h"
#include "threedee/ShaderMaterial.h"

#include "liborvidqt/display/OrderedTasks.h"

#include <Qt3DCore/QEntity>
#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DExtras/QForwardRenderer>
#include <Qt3DExtras/QOrbitCameraController>
#include <Qt3DExtras/QPhongMaterial>
#include <Qt3DExtras/QPlaneMesh>
#include <Qt3DExtras/QText2DEntity>
#include <Qt3DRender/QAbstractTexture>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QParameter>
#include <Qt3DRender/QPointLight>
#include <Qt3DRender/QRenderCapture>
#include <Qt3DRender/QRenderSettings>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <utility>

namespace Vostra::ThreeDee {

namespace {

const QColor tickColor(165, 165, 165, 255);
const QColor volumeColor(250, 200, 0, 255);
constexpr int tickCount = 6;

Qt3DCore::QEntity* entityWith(Qt3DCore::QNode* parent, std::initializer_list<Qt3DCore::QComponent*> components)
{
    auto* entity = new Qt3DCore::QEntity(parent);
    for (auto* component : components) {
        entity->addComponent(component);
    }
    return entity;
}

QFont axisFont()
{
    QFont font;
    font.setFamily(QStringLiteral("arial"));
    font.setItalic(false);
    return font;
}

// Qt3D's texts share one glyph atlas per font, which the glyph cache of the scene deletes when
// the last text leaves the scene, but the text that draws first takes it in as the child of a
// parameter of its own material. That material goes whenever its text changes, and the atlas
// with it, while the other texts still draw from it (freed memory). So the atlases move to a
// node of the scene that comes before every text, where the scene's end reaches them before
// the last text's departure deletes them.
void keepGlyphAtlasesInScene(Qt3DExtras::QText2DEntity* text, Qt3DCore::QNode* atlases)
{
    for (auto* atlas : text->findChildren<Qt3DRender::QAbstractTexture*>()) {
        if (qobject_cast<Qt3DRender::QParameter*>(atlas->parent()) != nullptr) {
            atlas->setParent(atlases);
        }
    }
}

} // namespace

// One axis as it is built: 0 X, 1 Y, 2 Z.
struct Renderer::AxisLook {
    int axis;
    QColor color;
    QQuaternion rotation;
    QVector3D translation;
    QString title;
    QVector3D titlePosition;
    QVector3D tickDirection;
    QVector3D tickOffset;
};

Renderer::Renderer(QScreen* screen)
    : Qt3DExtras::Qt3DWindow(screen, Qt3DRender::API::OpenGL), m_frame_loop(new FrameLoop(this)),
      m_frame_capture(new Qt3DRender::QRenderCapture)
{
    registerShaderResources();
    renderSettings()->setRenderPolicy(Qt3DRender::QRenderSettings::OnDemand);
    // The capture node passes the default frame graph's frames through and reads back one
    // pixel of a frame only when asked to.
    setActiveFrameGraph(m_frame_capture);
    defaultFrameGraph()->setParent(m_frame_capture);
    m_root = new Qt3DCore::QEntity;
    m_glyph_atlases = new Qt3DCore::QNode(m_root);
    setRootEntity(m_root);
    defaultFrameGraph()->setClearColor(m_background);
    setupCameraAndLight();
    createAxis({1, QColor(250, 10, 10), QQuaternion(), QVector3D(0, 50, 0), QStringLiteral("Y Axis"),
                QVector3D(10, 80, -10), QVector3D(0, 1, 0), QVector3D(-6, -4, 6)});
    createAxis({0, QColor(10, 10, 250), QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 90),
                QVector3D(50, 0, 0), QStringLiteral("X Axis"), QVector3D(100, 0, -10), QVector3D(1, 0, 0),
                QVector3D(0, 0, -4)});
    createAxis({2, QColor(10, 250, 10), QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 90),
                QVector3D(0, 0, 50), QStringLiteral("Z Axis"), QVector3D(-10, 0, 100), QVector3D(0, 0, 1),
                QVector3D(-4, 0, 0)});
    createFloor();
}

Renderer::~Renderer() = default;

void Renderer::setupCameraAndLight()
{
    Qt3DRender::QCamera* view = camera();
    view->setProjectionType(Qt3DRender::QCameraLens::OrthographicProjection);
    resetCameraPosition();
    connect(view, &Qt3DRender::QCamera::positionChanged, this, &Renderer::updateRotationsForHud);

    auto* controller = new Qt3DExtras::QOrbitCameraController(m_root);
    controller->setLinearSpeed(-100);
    controller->setLookSpeed(-150);
    controller->setZoomInLimit(0);
    controller->setCamera(view);

    auto* light = new Qt3DRender::QPointLight;
    light->setColor(QColor(QStringLiteral("white")));
    light->setIntensity(0.5F);
    auto* lightTransform = new Qt3DCore::QTransform;
    lightTransform->setTranslation(QVector3D(100, 100, 100));
    entityWith(m_root, {light, lightTransform});
}

Qt3DExtras::QText2DEntity* Renderer::createHudText(const QString& text, const QColor& color, int width, int height,
                                                   const QVector3D& position, float scale)
{
    auto* entity = new Qt3DExtras::QText2DEntity(m_root);
    entity->setFont(axisFont());
    entity->setHeight(height);
    entity->setWidth(width);
    setHudText(entity, text);
    entity->setColor(color);
    auto* transform = new Qt3DCore::QTransform;
    transform->setTranslation(position);
    transform->setRotation(QQuaternion::fromDirection(camera()->position(), camera()->upVector()));
    transform->setScale(scale);
    entity->addComponent(transform);
    m_hud_transforms.push_back(transform);
    return entity;
}

void Renderer::createAxis(const AxisLook& look)
{
    auto* material = new Qt3DExtras::QPhongMaterial;
    material->setAmbient(look.color);
    material->setShininess(0);
    auto* mesh = new Qt3DExtras::QCylinderMesh;
    mesh->setLength(sceneAxisLength);
    mesh->setRadius(m_line_width / 10.0F);
    mesh->setSlices(6);
    mesh->setRings(2);
    auto* transform = new Qt3DCore::QTransform;
    transform->setRotation(look.rotation);
    transform->setTranslation(look.translation);
    entityWith(m_root, {material, mesh, transform});
    m_axis_meshes.push_back(mesh);
    m_materials[static_cast<std::size_t>(look.axis)] = material;
    m_titles[static_cast<std::size_t>(look.axis)] =
        createHudText(look.title, look.color, 200, 70, look.titlePosition, 0.21F);

    auto& labels = m_tick_labels[static_cast<std::size_t>(look.axis)];
    for (int tick = 0; tick < tickCount; ++tick) {
        const QVector3D at = look.tickDirection * (20.0F * static_cast<float>(tick));
        new Line(at, at + look.tickOffset, tickColor, 1.0F, m_root, windowSize());
        labels.push_back(createHudText(QStringLiteral("."), tickColor, 90, 30, at + 1.4F * look.tickOffset, 0.2F));
    }
}

void Renderer::createFloor()
{
    auto* mesh = new Qt3DExtras::QPlaneMesh(m_root);
    mesh->setWidth(1);
    mesh->setHeight(1);
    mesh->setMirrored(true);
    auto* material = new Qt3DExtras::QPhongMaterial(m_root);
    material->setAmbient(QColor(220, 220, 220));
    material->setShininess(0);

    auto* above = new Qt3DCore::QTransform;
    above->setScale3D(QVector3D(100, 1, 100));
    above->setTranslation(QVector3D(50, 0, 50));
    entityWith(m_root, {mesh, material, above});

    auto* below = new Qt3DCore::QTransform;
    below->setScale3D(QVector3D(100, 1, 100));
    below->setTranslation(QVector3D(50, -1, 50));
    below->setRotation(QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 180));
    entityWith(m_root, {mesh, material, below});
}

Qt3DExtras::QText2DEntity* Renderer::axisTitle(int axis) const
{
    return m_titles.at(static_cast<std::size_t>(axis));
}

Qt3DExtras::QPhongMaterial* Renderer::axisMaterial(int axis) const
{
    return m_materials.at(static_cast<std::size_t>(axis));
}

QStringList Renderer::tickLabelTexts(int axis) const
{
    QStringList texts;
    for (const auto* label : m_tick_labels.at(static_cast<std::size_t>(axis))) {
        texts.append(label->text());
    }
    return texts;
}

bool Renderer::isBackgroundWhite()
{
    return m_background == QColor(Qt::white);
}

void Renderer::toggleBackgroundColor()
{
    m_background = isBackgroundWhite() ? QColor(Qt::black) : QColor(Qt::white);
    show();
    defaultFrameGraph()->setClearColor(m_background);
}

QSizeF Renderer::windowSize() const
{
    return QSizeF(width(), height());
}

void Renderer::applyProjection()
{
    const OrthographicBounds shown = m_bounds.forWindow(windowSize());
    camera()->lens()->setOrthographicProjection(shown.left, shown.right, shown.bottom, shown.top, shown.nearPlane,
                                                shown.farPlane);
    // The cell changes by powers of two: only a zoom or a resize across one thins the clusters again.
    const float cell = thinningCellFor(m_bounds.pixelsPerUnit(windowSize()));
    if (cell != m_thinning_cell) {
        m_thinning_cell = cell;
        for (auto* cluster : m_clusters) {
            cluster->setThinningCell(cell);
        }
    }
}

void Renderer::setView(const OrthographicBounds& bounds, const QVector3D& position, const QVector3D& centre,
                       const QVector3D& up)
{
    m_bounds = bounds;
    applyProjection();
    camera()->setPosition(position);
    camera()->setViewCenter(centre);
    camera()->setUpVector(up);
    updateRotationsForHud(position);
}

void Renderer::resetCameraPosition()
{
    setView(OrthographicBounds{}, QVector3D(150, 150, 150), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
}

namespace {
OrthographicBounds faceBounds()
{
    OrthographicBounds bounds;
    bounds.left = -70;
    bounds.right = 70;
    bounds.bottom = -70;
    bounds.top = 70;
    return bounds;
}
} // namespace

void Renderer::setCameraFaceYX()
{
    setView(faceBounds(), QVector3D(50, 50, 100), QVector3D(50, 50, 0), QVector3D(0, 1, 0));
}

void Renderer::setCameraFaceYZ()
{
    setView(faceBounds(), QVector3D(-100, 50, 50), QVector3D(0, 50, 50), QVector3D(0, 1, 0));
}

void Renderer::setCameraFaceXZ()
{
    setView(faceBounds(), QVector3D(50, 100, 50), QVector3D(50, 0, 50), QVector3D(1, 0, 0));
}

void Renderer::setPointSize(float size)
{
    m_point_size = size;
    for (auto* cluster : m_clusters) {
        cluster->setBillboardSize(size);
    }
}

void Renderer::setLineWidth(float thickness)
{
    m_line_width = thickness;
    for (auto* mesh : m_axis_meshes) {
        mesh->setRadius(thickness / 10.0F);
    }
}

float Renderer::getPointSize()
{
    return m_point_size;
}

float Renderer::getLineWidth()
{
    return m_line_width;
}

void Renderer::udpdateAxis(QList<LibOrvidQt::AxisParameter> xyz_axis_param)
{
    if (xyz_axis_param.size() < 3) {
        return;
    }
    SceneAxes axes;
    for (int axis = 0; axis < 3; ++axis) {
        const auto& parameter = xyz_axis_param.at(axis);
        axes.channels[static_cast<std::size_t>(axis)] = parameter.channel_id;
        axes.scales[static_cast<std::size_t>(axis)] = axisScaleOf(parameter.minimum, parameter.maximum);
    }
    m_axis_parameters = std::move(xyz_axis_param);
    m_axes = axes;
    const std::array<QString, 3> suffixes{QStringLiteral(" (x)"), QStringLiteral(" (y)"), QStringLiteral(" (z)")};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        setHudText(m_titles[axis], m_axis_parameters.at(static_cast<int>(axis)).title + suffixes[axis]);
        const QStringList labels = tickLabels(m_axes.scales[axis], tickCount);
        for (int tick = 0; tick < tickCount; ++tick) {
            setHudText(m_tick_labels[axis][static_cast<std::size_t>(tick)], labels.at(tick));
        }
    }
}

void Renderer::udpdateAxisColors(QList<QColor> xyz_colors)
{
    for (int axis = 0; axis < 3 && axis < xyz_colors.size(); ++axis) {
        m_titles[static_cast<std::size_t>(axis)]->setColor(xyz_colors.at(axis));
        m_materials[static_cast<std::size_t>(axis)]->setAmbient(xyz_colors.at(axis));
    }
}

void Renderer::addCluster(std::vector<QVector3D> droplets, QColor color)
{
    std::vector<ClusterPoints> population;
    population.push_back({std::move(droplets), color});
    addClusters(std::move(population));
}

void Renderer::addClusters(std::vector<ClusterPoints> populations)
{
    const SceneAxes axes = m_axes;
    const float cell = m_thinning_cell;
    auto drawn = LibOrvidQt::resultsInPositionOrder(populations.size(), [&populations, &axes, cell](std::size_t at) {
        auto& points = populations[at].droplets;
        for (auto& point : points) {
            point = QVector3D(axes.scales[0].toScene(point.x()), axes.scales[1].toScene(point.y()),
                              axes.scales[2].toScene(point.z()));
        }
        return firstPointPerCell(reinterpret_cast<const float*>(points.data()), points.size(), cell);
    });
    for (std::size_t at = 0; at < populations.size(); ++at) {
        m_clusters.push_back(new PointBillBoard(populations[at].droplets, drawn[at], populations[at].color,
                                                m_point_size, m_root, windowSize(), cell));
        // The billboard holds its own copy.
        populations[at].droplets = std::vector<QVector3D>();
        drawn[at] = std::vector<std::uint32_t>();
    }
}

void Renderer::addVolumes(std::vector<LibOrvidQt::Zoning::ZoneShape> volumes)
{
    std::vector<std::pair<QVector3D, QVector3D>> edges;
    if (m_axis_parameters.size() >= 3) {
        for (const auto& shape : volumes) {
            const auto volume = LibOrvidQt::Zoning::zoneShapes3d(shape, m_axes.channels[0], m_axes.channels[1],
                                                                 m_axes.channels[2]);
            if (volume) {
                const auto shapeEdges = volumeEdges(*volume, m_axes);
                edges.insert(edges.end(), shapeEdges.begin(), shapeEdges.end());
            }
        }
    }
    for (auto* line : m_volume_lines) {
        line->deleteLater();
    }
    m_volume_lines.clear();
    for (const auto& [start, end] : edges) {
        m_volume_lines.push_back(new Line(start, end, volumeColor, m_line_width, m_root, windowSize()));
    }
}

void Renderer::clearClusters()
{
    for (auto* cluster : m_clusters) {
        cluster->deleteLater();
    }
    m_clusters.clear();
}

QImage Renderer::renderAsImage()
{
    return {};
}

void Renderer::setHudText(Qt3DExtras::QText2DEntity* entity, const QString& text)
{
    entity->setText(text);
    keepGlyphAtlasesInScene(entity, m_glyph_atlases);
}

void Renderer::requestFrameNotice()
{
    Qt3DRender::QRenderCaptureReply* reply = m_frame_capture->requestCapture(QRect(0, 0, 1, 1));
    connect(reply, &Qt3DRender::QRenderCaptureReply::completed, this, [this, reply] {
        reply->deleteLater();
        emit frameDrawn();
    });
}

void Renderer::hideEvent(QHideEvent* event)
{
    Qt3DExtras::Qt3DWindow::hideEvent(event);
    m_frame_loop->pause();
}

void Renderer::showEvent(QShowEvent* event)
{
    // The first show puts the texts into the engine's scene, where they draw their glyphs, and
    // starts the engine's frames.
    if (!m_shown_once) {
        m_shown_once = true;
        m_frame_loop->findEngineDuring([&] { Qt3DExtras::Qt3DWindow::showEvent(event); });
    } else {
        Qt3DExtras::Qt3DWindow::showEvent(event);
        m_frame_loop->resume();
    }
    for (auto* title : m_titles) {
        keepGlyphAtlasesInScene(title, m_glyph_atlases);
    }
    for (const auto& labels : m_tick_labels) {
        for (auto* label : labels) {
            keepGlyphAtlasesInScene(label, m_glyph_atlases);
        }
    }
}

void Renderer::updateRotationsForHud(QVector3D /*position*/)
{
    const QQuaternion facing = QQuaternion::fromDirection(camera()->position(), camera()->upVector());
    for (auto* transform : m_hud_transforms) {
        transform->setRotation(facing);
    }
}

void Renderer::resizeEvent(QResizeEvent* event)
{
    Qt3DExtras::Qt3DWindow::resizeEvent(event);
    const QSizeF size = windowSize();
    for (auto* cluster : m_clusters) {
        cluster->setWindowSize(size);
    }
    for (auto* line : m_volume_lines) {
        line->setWindowSize(size);
    }
    applyProjection();
}

void Renderer::setOverrideCursor(Qt::CursorShape shape)
{
    if (m_owns_override_cursor) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        m_owns_override_cursor = true;
    }
}

void Renderer::mousePressEvent(QMouseEvent* event)
{
    Qt3DExtras::Qt3DWindow::mousePressEvent(event);
    emit notifyClick(event);
    if (event->button() == Qt::LeftButton) {
        setOverrideCursor(Qt::SizeAllCursor);
    } else if (event->button() == Qt::RightButton) {
        setOverrideCursor(Qt::ClosedHandCursor);
    }
}

void Renderer::mouseReleaseEvent(QMouseEvent* event)
{
    Qt3DExtras::Qt3DWindow::mouseReleaseEvent(event);
    // The press's cursor is taken back rather than an arrow stacked over it, so that the
    // application's cursors do not stay overridden after the drag.
    if (m_owns_override_cursor) {
        QGuiApplication::restoreOverrideCursor();
        m_owns_override_cursor = false;
    }
}

void Renderer::mouseDoubleClickEvent(QMouseEvent* event)
{
    Qt3DExtras::Qt3DWindow::mouseDoubleClickEvent(event);
    resetCameraPosition();
}

void Renderer::wheelEvent(QWheelEvent* event)
{
    Qt3DExtras::Qt3DWindow::wheelEvent(event);
    m_bounds.zoom(event->angleDelta().y() > 0 ? 0.75F : 1.5F);
    applyProjection();
}

} // namespace Vostra::ThreeDee
