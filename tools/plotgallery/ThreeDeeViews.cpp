#include "ThreeDeeViews.h"

#include "gallery/Gallery.h"

#include "datamodelsupport/UniformThresholds.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "threedee/Renderer.h"
#include "visualization/dotplots3d/Dotplot3d.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace Vostra::Tools {

namespace {

using Gui::Visualization::Dotplots::Dotplot3d;

// Three channels, four chambers of droplets in eight clusters, thresholds at 4000 common to
// every chamber.
LibOrvidQt::Data::ExperimentContent clusteredExperiment()
{
    auto experiment = TestSupport::ExperimentBuilder().channels({0, 2, 4}).chambers(4).dropletsPerChamber(4000).build();
    TestSupport::applyUniformThresholds(experiment, 4000);
    return LibOrvidQt::Data::ExperimentContent(std::move(experiment),
                                               LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)}, {});
}

bool showsScene(const QImage& image, const QColor& background)
{
    if (image.isNull() || image.pixelColor(0, 0) != background) {
        return false;
    }
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (image.pixelColor(x, y) != background) {
                return true;
            }
        }
    }
    return false;
}

// The plot's grab once it shows the scene on its background, differs from every view before
// and two grabs a little apart agree: the software renderer has finished the new frame.
QImage settledGrab(Dotplot3d& plot, const QList<QImage>& viewsBefore)
{
    const QColor background = plot.isBackgroundWhite() ? QColor(Qt::white) : QColor(Qt::black);
    QElapsedTimer clock;
    clock.start();
    QImage previous;
    while (clock.elapsed() < 20000) {
        QGuiApplication::processEvents();
        QThread::msleep(150);
        QGuiApplication::processEvents();
        const QImage current = plot.renderAsImage();
        if (showsScene(current, background) && !viewsBefore.contains(current) && current == previous) {
            return current;
        }
        previous = current;
    }
    return previous;
}

} // namespace

void threeDeeViews(Gallery& gallery)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("3-D views skipped: they need an OpenGL window (xcb under xvfb-run)\n");
        return;
    }
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    dataSet.setExperiment(clusteredExperiment());
    QWidget host;
    auto* plot = new Dotplot3d(&host, &dataSet);
    (new QVBoxLayout(&host))->addWidget(plot);
    host.resize(820, 640);
    host.show();
    plot->x_channel = 0;
    plot->y_channel = 2;
    plot->z_channel = 4;
    plot->updateAxis(LibOrvidQt::Data::axisParametersOf(&dataSet));
    plot->onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1), LibOrvid::Index(2), LibOrvid::Index(3)});

    int written = 0;
    QList<QImage> viewsBefore;
    const auto view = [&](const QString& name, const std::function<void()>& set) {
        set();
        viewsBefore.append(settledGrab(*plot, viewsBefore));
        written += gallery.saveImage(viewsBefore.last(), QStringLiteral("dotplot3d_") + name) ? 1 : 0;
    };
    view(QStringLiteral("default"), [] {});
    view(QStringLiteral("face_yx"), [&] { plot->setCameraFaceYX(); });
    view(QStringLiteral("face_yz"), [&] { plot->setCameraFaceYZ(); });
    view(QStringLiteral("face_xz"), [&] { plot->setCameraFaceXZ(); });
    view(QStringLiteral("black_background"), [&] {
        plot->resetCamera();
        plot->toggleBackgroundColor();
    });
    view(QStringLiteral("volumes"), [&] {
        plot->toggleBackgroundColor();
        plot->onChamberSelectionChanged({LibOrvid::Index(0)});
        plot->selectZones({1, 6});
    });
    std::printf("%d views of the 3-D plot\n", written);
}

} // namespace Vostra::Tools
