#pragma once
// A small experiment for the chamber views (64 x 64 pixels per channel, five droplets and two
// artefacts per chamber, threshold zoning at 4000 in both channels) and the mouse and key
// gestures a user makes on a view, in scene (image) coordinates.

#include "visualization/chamberviews/AbstractChamberVisualizationWidgetWithPixmap.h"
#include "visualization/chamberviews/DrawableGraphicsItem.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"

#include <QApplication>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Vostra::ChamberViewTests {

using LibOrvidQt::Data::ExperimentDataSet;
using Vostra::Gui::Visualization::ChamberWidgets::AbstractChamberVisualizationWidgetWithPixmap;
using Vostra::Gui::Visualization::ChamberWidgets::DrawableGraphicsItem;
using Vostra::Gui::Visualization::ChamberWidgets::DrawableShape;

// Droplet n at dropletPositions[n] with (ch0, ch1) = dropletValues[n]; zone codes 1, 2, 3, 0, 1.
inline const std::vector<QPoint> dropletPositions{{10, 10}, {30, 10}, {50, 10}, {10, 40}, {30, 40}};
inline const std::vector<std::pair<std::uint64_t, std::uint64_t>> dropletValues{
    {8000, 1000}, {1000, 8000}, {8000, 8000}, {1000, 1000}, {8000, 1000}};
inline const std::vector<QPoint> artefactPositions{{50, 40}, {20, 55}};

inline LibOrvidQt::Data::Chamber chamber(std::size_t number,
                                         LibOrvid::Analysis::ChamberQuality quality = {L"Green", {}})
{
    std::vector<LibOrvid::Droplet> droplets;
    for (std::size_t i = 0; i < dropletPositions.size(); ++i) {
        LibOrvid::Droplet droplet;
        droplet.position = {dropletPositions[i].x(), dropletPositions[i].y()};
        droplet.fluorescence[0] = dropletValues[i].first;
        droplet.fluorescence[1] = dropletValues[i].second;
        droplets.push_back(droplet);
    }
    LibOrvidQt::Data::ArtifactPositions artefacts;
    for (const QPoint& position : artefactPositions) {
        artefacts.emplace_back(position.x(), position.y());
    }
    std::vector<QImage> images;
    for (int channel = 0; channel < 2; ++channel) {
        QImage image(64, 64, QImage::Format_Grayscale8);
        image.fill(20);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        for (std::size_t i = 0; i < dropletPositions.size(); ++i) {
            const auto value = channel == 0 ? dropletValues[i].first : dropletValues[i].second;
            painter.setBrush(QColor::fromRgb(value > 4000 ? 230 : 90, value > 4000 ? 230 : 90, value > 4000 ? 230 : 90));
            painter.drawEllipse(QPointF(dropletPositions[i]), 6, 6);
        }
        images.push_back(image);
    }
    const auto n = std::to_wstring(number + 1);
    LibOrvidQt::Data::ChannelSamples samples{{0, {}}, {1, {}}};
    LibOrvidQt::Data::Chamber result(L"C1", L"A" + n, L"S" + n, L"", std::move(droplets), std::move(samples),
                                     std::move(artefacts), std::move(images), L"",
                                     std::move(quality), {});
    result.setPosition(number);
    return result;
}

// "Run 12" over channels 0 ("Blue") and 1 ("Teal"), with a population of zone 1 (droplets 0
// and 4), optionally exclusion polygons of chamber 0 and the quality record of every chamber.
inline LibOrvidQt::Data::ExperimentContent experiment(std::size_t chambers = 2,
                                                      LibOrvid::Analysis::ChipType chip = LibOrvid::Analysis::ChipType::Morvanth,
                                                      std::vector<LibUtils::Polygon> storedPolygons = {},
                                                      const LibOrvid::Analysis::ChamberQuality& quality = {L"Green", {}})
{
    auto result = TestSupport::experimentWithChambers({0, 1}, 0);
    result.setName(L"Run 12");
    LibOrvid::Analysis::Config config = result.config();
    config.m_chip_type = chip;
    result.setConfig(config);
    for (std::size_t number = 0; number < chambers; ++number) {
        result.addChamber(chamber(number, quality));
    }
    LibOrvidQt::Zoning::PosNegThreshold zoning(result.channelIds(), result.chamberCount(), true);
    zoning.setChannelThreshold(0, 4000);
    zoning.setChannelThreshold(1, 4000);
    result.resetZoning(zoning);
    result.setThresholds(zoning);
    const auto population = result.addPopulation();
    result.population(population).zones = {1};
    result.population(population).color = QColor("#E52620");
    result.setModified(false);
    std::vector<std::vector<LibUtils::Polygon>> polygons(chambers);
    if (chambers > 0) {
        polygons[0] = std::move(storedPolygons);
    }
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(result.channelCount())};
    return LibOrvidQt::Data::ExperimentContent(std::move(result), std::move(none), std::move(polygons));
}

inline const DrawableGraphicsItem& marksOf(const AbstractChamberVisualizationWidgetWithPixmap& view)
{
    for (QGraphicsItem* item : view.scene()->items()) {
        if (const auto* marks = dynamic_cast<const DrawableGraphicsItem*>(item)) {
            return *marks;
        }
    }
    throw std::logic_error("no mark item");
}

inline int polygonItemsOf(const AbstractChamberVisualizationWidgetWithPixmap& view)
{
    const auto items = view.scene()->items();
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](QGraphicsItem* item) {
        return item->type() == QGraphicsPolygonItem::Type;
    }));
}

inline int lineItemsOf(const AbstractChamberVisualizationWidgetWithPixmap& view)
{
    const auto items = view.scene()->items();
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](QGraphicsItem* item) {
        return item->type() == QGraphicsLineItem::Type;
    }));
}

// A press and a release of `button` at the scene point.
inline void clickAt(AbstractChamberVisualizationWidgetWithPixmap& view, QPointF scenePoint,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::RightButton)
{
    const QPointF local = view.viewportTransform().map(scenePoint);
    const QPointF global = view.viewport()->mapToGlobal(local.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, modifiers);
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, modifiers);
    QApplication::sendEvent(view.viewport(), &release);
}

inline void ctrlClickAt(AbstractChamberVisualizationWidgetWithPixmap& view, QPointF scenePoint)
{
    clickAt(view, scenePoint, Qt::ControlModifier);
}

inline void pressEscape(AbstractChamberVisualizationWidgetWithPixmap& view)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&view, &key);
}

} // namespace Vostra::ChamberViewTests
