// The 3-D scene on a virtual X server: axes and their labels, camera bounds, the zone
// volumes' lines, the parameters of the drawables and the compiled programs.

#include "threedee/BillboardGeometry.h"
#include "threedee/Line.h"
#include "threedee/LineGeometry.h"
#include "threedee/PointBillBoard.h"
#include "threedee/PointThinning.h"
#include "threedee/Renderer.h"

#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/PictureDifference.h"
#include "libutils/RuntimeError.h"

#include <Qt3DCore/QTransform>
#include <Qt3DExtras/QCylinderMesh>
#include <Qt3DExtras/QPhongMaterial>
#include <Qt3DExtras/QText2DEntity>
#include <Qt3DRender/QAbstractTexture>
#include <Qt3DRender/QBuffer>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QParameter>
#include <Qt3DRender/QShaderProgram>

#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <iostream>
#include <random>

using namespace Vostra;
using ThreeDee::Renderer;
using ThreeDee::PointBillBoard;
using ThreeDee::thinningCellFor;
using ThreeDee::SceneAxes;
using LibOrvidQt::AxisParameter;
using LibOrvidQt::Zoning::ChannelPair;
using LibOrvidQt::Zoning::PolygonZone;
using LibOrvidQt::Zoning::ZoneShape;

namespace {

QList<AxisParameter> axes(std::uint64_t minimum, std::uint64_t maximum)
{
    return {{0, QStringLiteral("Blue"), QString(), minimum, maximum},
            {1, QStringLiteral("Teal"), QString(), minimum, maximum},
            {2, QStringLiteral("Green"), QString(), minimum, maximum}};
}

ZoneShape polygonZone(QPolygonF polygon)
{
    return ZoneShape(PolygonZone{ChannelPair(std::size_t{0}, std::size_t{1}), std::move(polygon)});
}


// The warnings that the shader compiler and linker of Qt send while it exists.
class ShaderMessages
{
public:
    ShaderMessages() { previous = qInstallMessageHandler(&ShaderMessages::record); }
    ~ShaderMessages() { qInstallMessageHandler(previous); }
    static QStringList& recorded()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("shader"), Qt::CaseInsensitive) ||
            QByteArray(context.category).contains("Shader")) {
            recorded().append(message);
        }
        Q_UNUSED(type);
    }
    QtMessageHandler previous;
};

bool near(const QVector3D& a, const QVector3D& b)
{
    return (a - b).length() < 1e-3F;
}

bool nearEdge(const std::pair<QVector3D, QVector3D>& edge, const QVector3D& start, const QVector3D& end)
{
    return near(edge.first, start) && near(edge.second, end);
}

// Qt3D 5.15 does not survive a second window in one process after the first went, so the
// tests share one renderer, put back into its first state before each test.
Renderer* sharedRenderer();

struct RendererRelease : ::testing::Environment {
    void TearDown() override { delete sharedRenderer(); }
};

Renderer* sharedRenderer()
{
    static Renderer* renderer = nullptr;
    if (renderer == nullptr) {
        renderer = new Renderer;
        ::testing::AddGlobalTestEnvironment(new RendererRelease);
    }
    return renderer;
}

class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer.clearClusters();
        renderer.addVolumes({});
        renderer.setLineWidth(4);
        renderer.setPointSize(3);
        if (!renderer.isBackgroundWhite()) {
            renderer.toggleBackgroundColor();
        }
        renderer.udpdateAxis(axes(0, 100000));
        renderer.udpdateAxisColors({QColor(10, 10, 250), QColor(250, 10, 10), QColor(10, 250, 10)});
        renderer.resetCameraPosition();
        show(400, 400);
    }

    void show(int width, int height)
    {
        renderer.resize(width, height);
        renderer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&renderer));
        // The resize event, which applies the aspect, comes after the size has changed.
        const auto shown = renderer.orthographicBounds().forWindow(QSizeF(width, height));
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return renderer.camera()->lens()->right() == shown.right && renderer.camera()->lens()->top() == shown.top;
        }));
    }

    void wheel(int delta)
    {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&renderer, &event);
    }

    Renderer& renderer = *sharedRenderer();
};

TEST_F(RendererTest, AxesAreWidenedToTenThousandsAndLabelledAtSixTicks)
{
    struct Case {
        std::uint64_t minimum, maximum;
        QStringList labels;
    };
    const Case cases[] = {
        {12345, 47000, {"10000", "18000", "26000", "34000", "42000", "50000"}},
        // Bounds on the same multiple of 10,000 span one step above it.
        {20000, 20000, {"20000", "22000", "24000", "26000", "28000", "30000"}},
        {0, 65535, {"0", "14000", "28000", "42000", "56000", "70000"}},
    };
    for (const auto& c : cases) {
        renderer.udpdateAxis(axes(c.minimum, c.maximum));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(renderer.tickLabelTexts(axis), c.labels) << c.minimum << ".." << c.maximum;
            const auto& scale = renderer.sceneAxes().scales[static_cast<std::size_t>(axis)];
            EXPECT_FLOAT_EQ(scale.toScene(scale.lower), 0.0F);
            EXPECT_FLOAT_EQ(scale.toScene(scale.upper), 100.0F);
        }
    }
    EXPECT_EQ(renderer.axisTitle(0)->text(), "Blue (x)");
    EXPECT_EQ(renderer.axisTitle(1)->text(), "Teal (y)");
    EXPECT_EQ(renderer.axisTitle(2)->text(), "Green (z)");
}

TEST_F(RendererTest, AxesStayWithTooFewParametersOrBoundsBeyondSinglePrecision)
{
    renderer.udpdateAxis(axes(12345, 47000));
    const QStringList before = renderer.tickLabelTexts(0);

    renderer.udpdateAxis(axes(12345, 47000).mid(0, 2));
    EXPECT_EQ(renderer.tickLabelTexts(0), before);
    EXPECT_EQ(renderer.axisTitle(0)->text(), "Blue (x)");

    EXPECT_THROW(renderer.udpdateAxis(axes(0, 16777217)), LibUtils::RuntimeError);
    EXPECT_EQ(renderer.tickLabelTexts(0), before);
    EXPECT_FLOAT_EQ(renderer.sceneAxes().scales[0].upper, 50000.0F);
}

// Qt3D's texts draw their glyphs from one atlas per font. It belongs to the scene, not to the
// material of the text that drew first, which goes when that text changes: the other texts
// would draw from a freed atlas.
TEST_F(RendererTest, TheGlyphAtlasesBelongToTheSceneWhileTheTextsChange)
{
    const QStringList titles{QStringLiteral("Blue"), QStringLiteral("FAM-ROX 520 nm"), QStringLiteral("q"),
                             QStringLiteral("Cy5 \u00c4\u00d6\u00dc 667 nm")};
    for (int round = 0; round < 8; ++round) {
        auto parameters = axes(0, 100000 + 10000 * static_cast<std::uint64_t>(round));
        for (int axis = 0; axis < 3; ++axis) {
            parameters[axis].title = titles.at((round + axis) % titles.size());
        }
        renderer.udpdateAxis(parameters);
    }
    const auto atlases = renderer.sceneRoot()->findChildren<Qt3DRender::QAbstractTexture*>();
    ASSERT_FALSE(atlases.empty());
    for (const auto* atlas : atlases) {
        EXPECT_EQ(qobject_cast<Qt3DRender::QParameter*>(atlas->parent()), nullptr) << atlas->metaObject()->className();
        EXPECT_EQ(atlas->parent()->parent(), renderer.sceneRoot());
    }
    EXPECT_EQ(renderer.axisTitle(0)->text(), titles.at(7 % titles.size()) + " (x)");
}

TEST_F(RendererTest, AxisColoursGoToTitlesAndCylinders)
{
    renderer.udpdateAxisColors({Qt::blue, Qt::green, Qt::red});
    EXPECT_EQ(renderer.axisTitle(0)->color(), QColor(Qt::blue));
    EXPECT_EQ(renderer.axisMaterial(1)->ambient(), QColor(Qt::green));
    EXPECT_EQ(renderer.axisTitle(2)->color(), QColor(Qt::red));
}

TEST_F(RendererTest, WheelZoomsTheBoxAndTheViewsResetIt)
{
    for (int step = 0; step < 4; ++step) {
        wheel(120);
    }
    const float shrunk = 100.0F * std::pow(0.75F, 4.0F);
    EXPECT_FLOAT_EQ(renderer.orthographicBounds().right, shrunk);
    EXPECT_FLOAT_EQ(renderer.orthographicBounds().bottom, -shrunk);
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->right(), shrunk);
    wheel(-120);
    EXPECT_FLOAT_EQ(renderer.orthographicBounds().top, shrunk * 1.5F);

    renderer.resetCameraPosition();
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->left(), -100.0F);
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->top(), 100.0F);
    EXPECT_EQ(renderer.camera()->position(), QVector3D(150, 150, 150));

    renderer.setCameraFaceXZ();
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->right(), 70.0F);
    EXPECT_EQ(renderer.camera()->upVector(), QVector3D(1, 0, 0));
    QTest::mouseDClick(&renderer, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(renderer.camera()->position(), QVector3D(150, 150, 150));
}

TEST_F(RendererTest, TheBoxFollowsTheWindowsAspect)
{
    show(400, 200);
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->left(), -200.0F);
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->right(), 200.0F);
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->bottom(), -100.0F);
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->top(), 100.0F);

    renderer.resize(200, 400);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return renderer.camera()->lens()->top() == 200.0F; }));
    EXPECT_FLOAT_EQ(renderer.camera()->lens()->right(), 100.0F);
    // The stored box is not changed by the aspect.
    EXPECT_FLOAT_EQ(renderer.orthographicBounds().top, 100.0F);
}

TEST_F(RendererTest, TwoBackgroundTogglesReturnToWhite)
{
    renderer.hide();
    EXPECT_TRUE(renderer.isBackgroundWhite());
    renderer.toggleBackgroundColor();
    EXPECT_FALSE(renderer.isBackgroundWhite());
    EXPECT_EQ(renderer.backgroundColor(), QColor(Qt::black));
    EXPECT_TRUE(renderer.isVisible());
    renderer.toggleBackgroundColor();
    EXPECT_TRUE(renderer.isBackgroundWhite());
}

TEST_F(RendererTest, AVolumeIsDrawnAsThreeLinesPerVertexAndClustersLeaveItInPlace)
{
    renderer.udpdateAxis(axes(0, 65535));
    // The last vertex lies beyond the axis range: it is held on the cube's face.
    renderer.addVolumes({polygonZone(QPolygonF({{7000, 7000}, {35000, 7000}, {35000, 35000}, {90000, 35000}}))});
    ASSERT_EQ(renderer.volumeLines().size(), 12U);
    for (const auto* line : renderer.volumeLines()) {
        EXPECT_FLOAT_EQ(line->thickness(), 4.0F);
        EXPECT_EQ(line->color(), QColor(250, 200, 0));
    }
    // The closing edge at the lower bound, from the last vertex to the first; the polygon
    // spans the whole scale of the third channel.
    const auto& positions = renderer.volumeLines().front()->geometry();
    EXPECT_EQ(positions->count(), 5);
    EXPECT_EQ(positions->vertexCount(), 3);

    renderer.addCluster({{100, 100, 100}}, Qt::red);
    renderer.clearClusters();
    EXPECT_TRUE(renderer.clusters().empty());
    EXPECT_EQ(renderer.volumeLines().size(), 12U);

    renderer.addVolumes({});
    EXPECT_TRUE(renderer.volumeLines().empty());
}

TEST(VolumeEdgesTest, VolumeEdgesLieInTheCube)
{
    ThreeDee::SceneAxes axes3;
    axes3.channels = {0, 1, 2};
    for (auto& scale : axes3.scales) {
        scale = ThreeDee::axisScaleOf(0, 50000);
    }
    LibOrvidQt::Zoning::ZoneVolume volume;
    volume.first_channel = 0;
    volume.second_channel = 1;
    volume.polygon = QPolygonF({{10000, 10000}, {60000, 10000}, {10000, 40000}});
    volume.low = 0;
    volume.high = 65535;
    const auto edges = ThreeDee::volumeEdges(volume, axes3);
    ASSERT_EQ(edges.size(), 9U);
    // Last to first at the lower bound, then at the upper bound, then the first vertical edge.
    EXPECT_TRUE(nearEdge(edges[0], QVector3D(20, 80, 0), QVector3D(20, 20, 0)));
    EXPECT_TRUE(nearEdge(edges[1], QVector3D(20, 80, 100), QVector3D(20, 20, 100)));
    EXPECT_TRUE(nearEdge(edges[2], QVector3D(20, 20, 0), QVector3D(20, 20, 100)));
    EXPECT_TRUE(nearEdge(edges[3], QVector3D(20, 20, 0), QVector3D(100, 20, 0)));
    EXPECT_TRUE(nearEdge(edges[5], QVector3D(100, 20, 0), QVector3D(100, 20, 100)));

    // The pair on Y and Z of the scene: the bound goes to X.
    axes3.channels = {2, 0, 1};
    const auto turned = ThreeDee::volumeEdges(volume, axes3);
    EXPECT_TRUE(nearEdge(turned[2], QVector3D(0, 20, 20), QVector3D(100, 20, 20)));
}

TEST_F(RendererTest, LineWidthChangesTheCylindersAndLaterLinesOnly)
{
    renderer.udpdateAxis(axes(0, 65535));
    renderer.addVolumes({polygonZone(QPolygonF({{100, 100}, {200, 100}, {200, 200}}))});
    renderer.setLineWidth(8);
    EXPECT_FLOAT_EQ(renderer.getLineWidth(), 8.0F);
    for (const auto* mesh : renderer.axisMeshes()) {
        EXPECT_FLOAT_EQ(mesh->radius(), 0.8F);
    }
    EXPECT_FLOAT_EQ(renderer.volumeLines().front()->thickness(), 4.0F);
    renderer.addVolumes({polygonZone(QPolygonF({{100, 100}, {200, 100}, {200, 200}}))});
    EXPECT_FLOAT_EQ(renderer.volumeLines().front()->thickness(), 8.0F);
}

TEST_F(RendererTest, ClustersAreScaledAndFollowPointSizeAndWindowSize)
{
    show(500, 300);
    renderer.udpdateAxis(axes(0, 50000));
    renderer.setPointSize(5);
    renderer.addCluster({{25000, 0, 50000}, {0, 0, 0}}, QColor("#67B32E"));
    ASSERT_EQ(renderer.clusters().size(), 1U);
    auto* cluster = renderer.clusters().front();
    EXPECT_EQ(cluster->geometry()->count(), 2);
    const QByteArray bytes = cluster->geometry()->vertexBuffer()->data();
    ASSERT_EQ(bytes.size(), 24);
    const auto* scene = reinterpret_cast<const float*>(bytes.constData());
    EXPECT_FLOAT_EQ(scene[0], 50.0F);
    EXPECT_FLOAT_EQ(scene[2], 100.0F);
    EXPECT_EQ(cluster->transform()->translation(), QVector3D(0, 1.5F, 0));
    EXPECT_EQ(cluster->billboardSize(), QSizeF(5, 5));
    EXPECT_EQ(cluster->windowSize(), QSizeF(500, 300));
    EXPECT_EQ(cluster->color(), QColor("#67B32E"));

    renderer.setPointSize(7);
    EXPECT_EQ(cluster->billboardSize(), QSizeF(7, 7));
    renderer.resize(600, 320);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cluster->windowSize() == QSizeF(600, 320); }));
    EXPECT_TRUE(renderer.renderAsImage().isNull());
}

TEST(LineGeometryTest, CountsIndicesAndSignalsTheVertexCount)
{
    ThreeDee::LineGeometry geometry;
    QSignalSpy counted(&geometry, &ThreeDee::LineGeometry::countChanged);
    geometry.setData({{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}, {1, 1, 2, 2, 0});
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted.front().front().toInt(), 3);
    EXPECT_EQ(geometry.property("count").toInt(), 5);
}

// Whether some pixel within `radius` of `centre` has exactly that colour.
bool hasColorNear(const QImage& image, QPoint centre, int radius, const QColor& color)
{
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (image.valid(x, y) && image.pixelColor(x, y).rgb() == color.rgb()) {
                return true;
            }
        }
    }
    return false;
}

int pixelsOf(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
        }
    }
    return count;
}

TEST_F(RendererTest, TheProgramsCompileAndDrawDiscsAndThickLines)
{
    // A small population's discs come from the geometry program, a large one's are sized points:
    // both look the same.
    const struct {
        const char* kind;
        std::size_t copies;
    } populations[] = {{"octagons", 1}, {"sized points", PointBillBoard::sizedPointsFrom / 2}};
    for (const auto& population : populations) {
        SCOPED_TRACE(population.kind);
        renderer.clearClusters();
        ShaderMessages messages;
        ShaderMessages::recorded().clear();
        renderer.udpdateAxis(axes(0, 100000));
        const QColor cloud("#E52620");
        renderer.setPointSize(9);
        std::vector<QVector3D> points;
        for (std::size_t copy = 0; copy < population.copies; ++copy) {
            points.emplace_back(20000, 30000, 80000);
            points.emplace_back(70000, 50000, 10000);
        }
        renderer.addCluster(points, cloud);
        ASSERT_EQ(renderer.clusters().back()->drawsSizedPoints(), population.copies > 1);
        renderer.addVolumes({polygonZone(QPolygonF({{10000, 60000}, {30000, 60000}, {30000, 90000}}))});
        const QMatrix4x4 toClip = renderer.camera()->projectionMatrix() * renderer.camera()->viewMatrix();
        const auto pixelOf = [&](const QVector3D& scene) {
            const QVector3D ndc = toClip.map(scene + QVector3D(0, 1.5F, 0));
            return QPoint(qRound((ndc.x() + 1) / 2 * renderer.width()), qRound((1 - ndc.y()) / 2 * renderer.height()));
        };
        QImage picture;
        const bool drawn = TestSupport::waitUntil([&] {
            picture = renderer.screen()->grabWindow(renderer.winId()).toImage();
            return hasColorNear(picture, pixelOf({20, 30, 80}), 2, cloud) &&
                   hasColorNear(picture, pixelOf({70, 50, 10}), 2, cloud) && pixelsOf(picture, QColor(250, 200, 0)) > 0;
        }, 20000);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(picture.size(), renderer.size());
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
        // Two discs about 9 pixels across: an octagon of that diameter covers about 57 pixels.
        const int discPixels = pixelsOf(picture, cloud);
        EXPECT_GT(discPixels, 2 * 40);
        EXPECT_LT(discPixels, 2 * 90);
        EXPECT_TRUE(ShaderMessages::recorded().isEmpty()) << ShaderMessages::recorded().join('\n').toStdString();
    }
}

// The window's picture once two frames asked for after the last change have been drawn.
QImage drawnPicture(Renderer& renderer)
{
    for (int frame = 0; frame < 2; ++frame) {
        QSignalSpy drawn(&renderer, &Renderer::frameDrawn);
        renderer.requestFrameNotice();
        if (!drawn.wait(20000)) {
            return {};
        }
    }
    return renderer.screen()->grabWindow(renderer.winId()).toImage();
}

int inkedPixels(const QImage& image)
{
    return image.width() * image.height() - pixelsOf(image, QColor(Qt::white));
}

// Pixels whose red, green and blue differ by more than 96 in sum.
int strongDifferences(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            count += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 96;
        }
    }
    return count;
}

// `count` points in data values around `centre`, each coordinate normal with that deviation.
std::vector<QVector3D> normalCloud(std::mt19937& random, const QVector3D& centre, float deviation, int count)
{
    std::normal_distribution<float> spread(0.0F, deviation);
    std::vector<QVector3D> points;
    for (int point = 0; point < count; ++point) {
        points.emplace_back(centre + QVector3D(spread(random), spread(random), spread(random)));
    }
    return points;
}

TEST_F(RendererTest, ClustersThinToTheScaleOfTheView)
{
    // 400 pixels for the 200 units of the box: 2 pixels per unit.
    ASSERT_FLOAT_EQ(renderer.orthographicBounds().pixelsPerUnit(QSizeF(400, 400)), 2.0F);
    EXPECT_EQ(renderer.thinningCell(), thinningCellFor(2.0F));
    std::mt19937 random(11);
    renderer.addCluster(normalCloud(random, QVector3D(50000, 50000, 50000), 400, 20000), QColor("#E52620"));
    auto* cluster = renderer.clusters().back();
    EXPECT_EQ(cluster->thinningCell(), renderer.thinningCell());
    EXPECT_EQ(cluster->geometry()->count(), 20000);
    const int atRest = cluster->geometry()->drawnCount();
    EXPECT_LT(atRest, 20000 / 2);
    EXPECT_EQ(cluster->geometryRenderer()->vertexCount(), atRest);

    // Zoomed in, the cells shrink and more points are drawn; zoomed out again, as many as before.
    for (int step = 0; step < 4; ++step) {
        wheel(120);
    }
    EXPECT_EQ(renderer.thinningCell(), thinningCellFor(2.0F / std::pow(0.75F, 4.0F)));
    EXPECT_LT(cluster->thinningCell(), thinningCellFor(2.0F));
    EXPECT_GT(cluster->geometry()->drawnCount(), atRest);
    EXPECT_EQ(cluster->geometryRenderer()->vertexCount(), cluster->geometry()->drawnCount());
    // A cluster added now is thinned for the zoomed view.
    renderer.addCluster(normalCloud(random, QVector3D(20000, 20000, 20000), 800, 5000), QColor("#67B32E"));
    EXPECT_EQ(renderer.clusters().back()->thinningCell(), renderer.thinningCell());
    renderer.resetCameraPosition();
    EXPECT_EQ(cluster->geometry()->drawnCount(), atRest);

    // A larger window has more pixels per unit.
    show(800, 800);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return cluster->thinningCell() == thinningCellFor(4.0F); }));
    EXPECT_GT(cluster->geometry()->drawnCount(), atRest);
    EXPECT_EQ(cluster->geometry()->count(), 20000);
}

// At the default dot size, the sized points of a large population draw what the octagons of
// a small one draw, and a dense population thinned to the view draws what all its points draw.
TEST_F(RendererTest, SizedPointsAndThinnedCloudsLookLikeEveryOctagon)
{
    renderer.setPointSize(3);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> anywhere(5000, 95000);
    std::vector<QVector3D> sparse;
    for (int point = 0; point < 60; ++point) {
        sparse.emplace_back(anywhere(random), anywhere(random), anywhere(random));
    }
    const QColor cloud("#1F4E9E");
    renderer.addCluster(sparse, cloud);
    ASSERT_FALSE(renderer.clusters().back()->drawsSizedPoints());
    const QImage octagons = drawnPicture(renderer);
    ASSERT_FALSE(octagons.isNull());
    // The same points, each repeated: a population large enough for sized points, whose repeats
    // share their cells.
    renderer.clearClusters();
    std::vector<QVector3D> repeated;
    while (repeated.size() < PointBillBoard::sizedPointsFrom) {
        repeated.insert(repeated.end(), sparse.cbegin(), sparse.cend());
    }
    renderer.addCluster(repeated, cloud);
    ASSERT_TRUE(renderer.clusters().back()->drawsSizedPoints());
    EXPECT_EQ(renderer.clusters().back()->geometry()->drawnCount(), 60);
    const QImage points = drawnPicture(renderer);
    ASSERT_FALSE(points.isNull());
    octagons.save(QDir::temp().filePath(QStringLiteral("threedee-octagons.png")));
    points.save(QDir::temp().filePath(QStringLiteral("threedee-sized-points.png")));
    const int ink = inkedPixels(octagons);
    // The axes and the floor, and 60 dots of about 4 to 12 pixels each.
    EXPECT_NEAR(inkedPixels(points), ink, ink / 50);
    const int octagonPixels = pixelsOf(octagons, cloud);
    EXPECT_GT(octagonPixels, 60 * 3);
    EXPECT_NEAR(pixelsOf(points, cloud), octagonPixels, octagonPixels / 4);
    EXPECT_TRUE(TestSupport::pictureDifference(octagons, points).withinTolerance());
    // Each dot where its octagon is, give or take the software renderer's half-pixel offset
    // of multisampled points.
    const QMatrix4x4 toClip = renderer.camera()->projectionMatrix() * renderer.camera()->viewMatrix();
    const SceneAxes& scene = renderer.sceneAxes();
    int displaced = 0;
    for (const auto& point : sparse) {
        const QVector3D ndc = toClip.map(QVector3D(scene.scales[0].toScene(point.x()), scene.scales[1].toScene(point.y()),
                                                   scene.scales[2].toScene(point.z())) +
                                         QVector3D(0, 1.5F, 0));
        const QPoint pixel(static_cast<int>((ndc.x() + 1) / 2 * renderer.width()),
                           static_cast<int>((1 - ndc.y()) / 2 * renderer.height()));
        displaced += hasColorNear(points, pixel, 1, cloud) ? 0 : 1;
    }
    // A few dots lie behind others or the axes.
    EXPECT_LT(displaced, 6);

    // Two dense populations through each other, and outliers.
    renderer.clearClusters();
    auto first = normalCloud(random, QVector3D(50000, 50000, 50000), 600, 40000);
    first.insert(first.end(), sparse.cbegin(), sparse.cend());
    renderer.addCluster(first, cloud);
    renderer.addCluster(normalCloud(random, QVector3D(51000, 50500, 50000), 600, 40000), QColor("#E52620"));
    int drawn = 0;
    for (const auto* cluster : renderer.clusters()) {
        drawn += cluster->geometry()->drawnCount();
    }
    EXPECT_LT(drawn, 80060 / 3);
    const QImage thinned = drawnPicture(renderer);
    for (auto* cluster : renderer.clusters()) {
        cluster->setThinningCell(0);
    }
    EXPECT_EQ(renderer.clusters().front()->geometry()->drawnCount(), 40060);
    const QImage everyPoint = drawnPicture(renderer);
    ASSERT_FALSE(thinned.isNull());
    ASSERT_FALSE(everyPoint.isNull());
    thinned.save(QDir::temp().filePath(QStringLiteral("threedee-thinned.png")));
    everyPoint.save(QDir::temp().filePath(QStringLiteral("threedee-every-point.png")));
    const int cloudInk = pixelsOf(everyPoint, cloud) + pixelsOf(everyPoint, QColor("#E52620"));
    EXPECT_GT(cloudInk, 300);
    EXPECT_TRUE(TestSupport::pictureDifference(thinned, everyPoint).withinTolerance());
    const int differences = strongDifferences(thinned, everyPoint);
    EXPECT_LT(differences, cloudInk / 20);
    std::cout << "dense clouds: " << cloudInk << " inked pixels, " << differences << " strongly differing, "
              << drawn << " of 80060 points drawn\n";
}

// The populations of one redraw, thinned side by side, are the clusters that adding them one
// by one gives, in their order.
TEST_F(RendererTest, ClustersAddedTogetherAreThoseAddedOneByOne)
{
    std::mt19937 random(3);
    const std::vector<std::pair<QVector3D, QColor>> populations{{{50000, 50000, 50000}, QColor("#E52620")},
                                                                {{20000, 60000, 30000}, QColor("#67B32E")},
                                                                {{80000, 10000, 70000}, QColor("#1F4E9E")}};
    std::vector<ThreeDee::ClusterPoints> together;
    for (const auto& [centre, color] : populations) {
        together.push_back({normalCloud(random, centre, 400, 30000), color});
        renderer.addCluster(together.back().droplets, color);
    }
    renderer.addClusters(together);
    const auto& clusters = renderer.clusters();
    ASSERT_EQ(clusters.size(), 6U);
    for (std::size_t at = 0; at < 3; ++at) {
        const auto* single = clusters[at];
        const auto* batched = clusters[at + 3];
        EXPECT_EQ(batched->color(), populations[at].second) << at;
        EXPECT_EQ(batched->geometry()->count(), 30000) << at;
        EXPECT_EQ(batched->geometry()->vertexBuffer()->data(), single->geometry()->vertexBuffer()->data()) << at;
        EXPECT_EQ(batched->geometry()->drawnCount(), single->geometry()->drawnCount()) << at;
        EXPECT_LT(batched->geometry()->drawnCount(), 30000) << at;
        EXPECT_EQ(batched->thinningCell(), renderer.thinningCell()) << at;
    }
}

} // namespace
