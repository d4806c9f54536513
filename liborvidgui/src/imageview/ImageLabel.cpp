/*
 * Shows one channel picture at a time in a zoomable, draggable graphics view, with brightness and
 * contrast kept per channel, a scale bar and a tool tip for the pixel under the mouse. Pictures
 * enter through setChannelImages into the ChannelPictures store; a channel switch or an adjustment
 * step fetches the adjusted picture from there and passes it through showImage to the one pixmap
 * item. The resetZoomToFit flag is a shared gate: while it is false, no new pixmap is shown and
 * zoomToFit does nothing. The current channel has to be set before showImage runs, because the
 * image is filed under it.
 */
#include "liborvidgui/imageview/ImageLabel.h"

#include "liborvidgui/imageview/ChannelPictures.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidgui/style/ScaleBar.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <optional>

namespace Vostra::LibOrvidGui {
namespace {

constexpr double contrastStepUp = 1.6;
constexpr double contrastStepDown = 0.625; // 1 / 1.6
constexpr double brightnessStep = 10.0;
constexpr double maximumZoom = 80.0;          // view pixels per picture pixel
constexpr double micrometresPerPixel = 6.7;   // of the chamber pictures
// In view pixels. The same number sets the drawn length and the distance that scaleBarLabel
// converts, so the label matches the bar at any zoom.
constexpr int scaleBarLength = 80;

// The corner is left at the origin here; paintEvent copies the layout and fills in the real corner
// for each paint.
const ScaleBarGeometry scaleBarLayout{QPoint(), 50, scaleBarLength, 2, 10, -15, 20, 10, 2};

QString viewStyleSheet()
{
    return QStringLiteral("QGraphicsView{border:none;}QScrollBar:vertical {border: 0px solid gray; background: "
                          "white;padding: 1px;width:15px}QScrollBar::handle:vertical {background: ")
        + themeColor
        + QStringLiteral("; border-radius: 6px;}QScrollBar::add-line:vertical {border:none;}QScrollBar::sub-line:"
                         "vertical {border:none;}QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical "
                         "{border:none;}QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical {border:none;}"
                         "QScrollBar:horizontal {border: 0px solid gray; background: white;padding: 1px;height:15px;}"
                         "QScrollBar::handle:horizontal {background: ")
        + themeColor
        + QStringLiteral("; border-radius: 6px;}QScrollBar::add-line:horizontal {border:none;}QScrollBar::sub-line:"
                         "horizontal {border:none;}QScrollBar::up-arrow:horizontal,QScrollBar::down-arrow:vertical "
                         "{border:none;}QScrollBar::add-page:horizontal,QScrollBar::sub-page:vertical {border:none;}");
}

} // namespace

struct ImageLabel::Private {
    QGraphicsScene* scene = nullptr;
    // Owned by the scene once added to it; the scene in turn is a child of the view, so neither is
    // deleted by hand.
    QGraphicsPixmapItem* pixmapItem = nullptr;
    ChannelPictures pictures;
    std::map<std::size_t, QImage> shownImages;
    std::size_t currentChannel = 0;
    // View pixels per picture pixel at the last fit that had a picture. It is the lower limit for
    // zooming out with the wheel.
    double fitScale = 1.0;
    // While false, the view is frozen: the pixmap on screen and its zoom survive calls that would
    // replace or refit them.
    bool resetZoomToFit = true;

    // Shows a pixmap; the scene is as large as the picture, so that its corner is the
    // picture's corner even after a larger chamber.
    void showPixmap(const QPixmap& pixmap)
    {
        // A null pixmap empties the item but leaves the scene rectangle of the previous picture in
        // place.
        pixmapItem->setPixmap(pixmap);
        if (!pixmap.isNull()) {
            scene->setSceneRect(pixmapItem->boundingRect());
        }
    }

    // Empty when the store has no adjustment for the current channel, so callers either return
    // early or fall back to a default ChannelAdjustment.
    std::optional<ChannelAdjustment> currentAdjustment() const { return pictures.adjustment(currentChannel); }
};

ImageLabel::ImageLabel(QWidget* parent)
    : QGraphicsView(parent)
    , d(std::make_unique<Private>())
{
    // Both spellings are registered because Qt looks up the argument types of queued signals by
    // name, and a signal may be declared with or without the namespace.
    qRegisterMetaType<ImageContrastState>("ImageContrastState");
    qRegisterMetaType<ImageContrastState>("Vostra::LibOrvidGui::ImageContrastState");
    qRegisterMetaType<Histogram>("Histogram");
    qRegisterMetaType<Histogram>("Vostra::LibOrvidGui::Histogram");

    setDragMode(QGraphicsView::ScrollHandDrag);
    // Makes scale() in wheelEvent keep the picture point under the cursor where it is.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    d->scene = new QGraphicsScene(this);
    // With a single item there is nothing to gain from a search index.
    d->scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(d->scene);
    d->pixmapItem = new QGraphicsPixmapItem();
    d->scene->addItem(d->pixmapItem);
    setStyleSheet(viewStyleSheet());
}

// Defined here because Private is a complete type only in this file, and deleting d needs the
// complete type.
ImageLabel::~ImageLabel() = default;

void ImageLabel::setChannelPixmaps(const std::map<std::size_t, QPixmap>& pixmaps)
{
    std::map<std::size_t, QImage> pictures;
    for (const auto& [channel, pixmap] : pixmaps) {
        pictures.emplace(channel, pixmap.toImage());
    }
    setChannelImages(pictures);
}

void ImageLabel::setChannelImages(const std::map<std::size_t, QImage>& images)
{
    d->shownImages.clear();
    if (images.empty()) {
        d->pictures.setPictures({});
        return;
    }
    d->pictures.setPictures(images);
    // The selected channel survives a change of pictures if the new set has it. With channel 2
    // selected and new pictures for 0 and 1, the selection moves to firstChannel().
    if (!d->pictures.contains(d->currentChannel)) {
        d->currentChannel = d->pictures.firstChannel();
    }
    displayChannelPixmap(d->currentChannel);
}

void ImageLabel::zoomToFit()
{
    if (!d->resetZoomToFit) {
        return;
    }
    fitInView(d->pixmapItem->boundingRect(), Qt::KeepAspectRatio);
    if (showsPicture()) {
        // The scale of the fit itself: the picture's corner on screen would include the
        // margin left by a picture wider than the view, and the wheel could not zoom in.
        d->fitScale = transform().m11();
    }
}

double ImageLabel::currentBrightness() const
{
    const auto adjustment = d->currentAdjustment();
    // Without an adjustment both getters return 0.0. For contrast this differs from the neutral
    // value, which is 1.0.
    return adjustment ? adjustment->brightness : 0.0;
}

double ImageLabel::currentContrast() const
{
    const auto adjustment = d->currentAdjustment();
    return adjustment ? adjustment->contrast : 0.0;
}

bool ImageLabel::isImageOriginal() const
{
    const auto adjustment = d->currentAdjustment();
    // Decided by the numbers, not by the state: one step up and one back down count as original
    // although the state is then Custom.
    return adjustment && adjustment->brightness == 0.0 && adjustment->contrast == 1.0;
}

std::size_t ImageLabel::currentChannel() const
{
    return d->currentChannel;
}

QString ImageLabel::scaleBarLabel(int pixels) const
{
    // Mapping two view points to the scene takes the current zoom into account. At zoom 1, 80 view
    // pixels cover 80 picture pixels, or 536 um; at zoom 0.25 they cover 320, or 2144 um, which is
    // shown as 2.1 mm.
    const double length = (mapToScene(QPoint(pixels, 0)).x() - mapToScene(QPoint(0, 0)).x()) * micrometresPerPixel;
    if (length > 1000.0) {
        return QString::number(length / 1000.0, 'g', 2) + QStringLiteral(" mm");
    }
    return QString::number(std::round(length), 'g', 6) + QStringLiteral(" um");
}

void ImageLabel::setPixmap(QPixmap pixmap)
{
    if (d->resetZoomToFit) {
        d->showPixmap(pixmap);
    }
}

void ImageLabel::displayChannelPixmap(size_t channel_index)
{
    if (d->pictures.isEmpty() || !d->resetZoomToFit) {
        return;
    }
    // Set before showImage and currentAdjustment, which both work on the current channel.
    d->currentChannel = channel_index;
    // Must be read before the new picture goes in. Only a view that was empty is fitted, so
    // switching between channels keeps the user's zoom and position.
    const bool wasEmpty = !showsPicture();
    // A channel this chamber has no picture of shows an empty view in the Original state.
    showImage(d->pictures.adjustedPicture(channel_index));
    emit contrastStateForCurrentChannel(d->currentAdjustment().value_or(ChannelAdjustment{}).state);
    if (wasEmpty) {
        zoomToFit();
    }
    emit newHistogram(d->pictures.histogram(channel_index));
}

void ImageLabel::autoAdjust()
{
    if (!showsPicture() || !d->currentAdjustment()) {
        return;
    }
    ChannelAdjustment adjustment = *d->currentAdjustment();
    // Only the state is changed here; the stored brightness and contrast are handed back as they
    // were, and adjustedPicture supplies the result.
    adjustment.state = ImageContrastState::Auto;
    d->pictures.setAdjustment(d->currentChannel, adjustment);
    showImage(d->pictures.adjustedPicture(d->currentChannel));
}

void ImageLabel::moreContrast()
{
    // 1.0 is neutral for the contrast factor and 0.0 for the brightness term, so each of these
    // four methods changes one value and leaves the other alone.
    stepAdjustment(contrastStepUp, 0.0);
}

void ImageLabel::lessContrast()
{
    stepAdjustment(contrastStepDown, 0.0);
}

void ImageLabel::moreBrightness()
{
    stepAdjustment(1.0, brightnessStep);
}

void ImageLabel::lessBrightness()
{
    stepAdjustment(1.0, -brightnessStep);
}

void ImageLabel::resetCurrentImage()
{
    if (!showsPicture() || !d->currentAdjustment()) {
        return;
    }
    // Storing a default adjustment matters as much as showing the source: otherwise the next step
    // would continue from the old values.
    d->pictures.setAdjustment(d->currentChannel, ChannelAdjustment{});
    showImage(d->pictures.source(d->currentChannel));
}

void ImageLabel::enableResetZoomToFit()
{
    d->resetZoomToFit = true;
}

void ImageLabel::disableResetZoomToFit()
{
    d->resetZoomToFit = false;
}

bool ImageLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The event position is relative to the whole widget, while toolTipAt maps to the scene
        // and so needs viewport coordinates.
        const QPoint viewportPosition = viewport()->mapFrom(this, help->pos());
        const QString text = toolTipAt(viewportPosition);
        if (text.isEmpty()) {
            // Without text, a tip still showing from a point inside the picture has to be taken
            // down.
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QGraphicsView::event(event);
}

bool ImageLabel::viewportEvent(QEvent* event)
{
    // Tool tips over the picture arrive at the viewport; they are the view's own, not the
    // scene's.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Converts to widget coordinates, since event() expects those and maps them back to the
        // viewport.
        QHelpEvent forwarded(QEvent::ToolTip, viewport()->mapTo(this, help->pos()), help->globalPos());
        return ImageLabel::event(&forwarded);
    }
    return QGraphicsView::viewportEvent(event);
}

void ImageLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    zoomToFit();
    event->accept();
}

void ImageLabel::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // A usual wheel notch reports 120, which gives 2^0.5, about 1.41; two notches double the zoom,
    // and negative values shrink by the same factors.
    const double factor = std::pow(2.0, event->angleDelta().y() / 240.0);
    QTransform stepped = transform();
    stepped.scale(factor, factor);
    // The width of a mapped unit square is the zoom this step would lead to. It is tested on a
    // copy of the transform, so a rejected step changes nothing.
    const double zoom = stepped.mapRect(QRectF(0.0, 0.0, 1.0, 1.0)).width();
    if (zoom > maximumZoom) {
        return;
    }
    if (zoom < d->fitScale) {
        // A step below the fitted size ends exactly at the fit. While the gate is closed,
        // zoomToFit returns at once and the step is dropped.
        zoomToFit();
        return;
    }
    scale(factor, factor);
}

void ImageLabel::paintEvent(QPaintEvent* event)
{
    QGraphicsView::paintEvent(event);
    if (!showsPicture() || !isVisible()) {
        return;
    }
    QPoint corner = mapFromScene(sceneRect().bottomRight());
    // If the picture's corner lies beyond the view in either direction, both coordinates come from
    // the view's corner, so the bar remains visible when zoomed in.
    if (corner.y() > rect().bottom() || corner.x() > rect().right()) {
        corner = rect().bottomRight();
    }
    ScaleBarGeometry geometry = scaleBarLayout;
    geometry.corner = corner;
    // The painter works on the viewport after the scene has been drawn, in view pixels, so the bar
    // lies on top and does not grow with the zoom.
    QPainter painter(viewport());
    drawScaleBar(&painter, geometry, scaleBarLabel(scaleBarLength));
}

void ImageLabel::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    if (!showsPicture()) {
        return;
    }
    const QPointF corner = sceneRect().bottomRight();
    const int sceneBottom = static_cast<int>(std::lround(corner.y()));
    if (sceneBottom != 0 && d->fitScale > mapFromScene(corner).y() / sceneBottom) {
        zoomToFit();
    }
}

void ImageLabel::showImage(const QImage& image)
{
    if (!d->resetZoomToFit || d->pictures.isEmpty()) {
        return;
    }
    d->shownImages[d->currentChannel] = image;
    d->showPixmap(QPixmap::fromImage(image));
}

// Contrast is multiplied and brightness added: from 1.0 and 0, two contrast steps up and one
// brightness step give 2.56 and 10. The parameter brightnessStep hides the constant of the same
// name and carries the sign.
void ImageLabel::stepAdjustment(double contrastFactor, double brightnessStep)
{
    if (!showsPicture() || !d->currentAdjustment()) {
        return;
    }
    ChannelAdjustment adjustment = *d->currentAdjustment();
    adjustment.state = ImageContrastState::Custom;
    adjustment.contrast *= contrastFactor;
    adjustment.brightness += brightnessStep;
    d->pictures.setAdjustment(d->currentChannel, adjustment);
    showImage(d->pictures.adjustedPicture(d->currentChannel));
}

bool ImageLabel::showsPicture() const
{
    // Asks the item on screen, not the store, so a channel without a picture counts as empty even
    // when other channels have one.
    return !d->pixmapItem->pixmap().isNull();
}

QString ImageLabel::toolTipAt(const QPoint& viewPosition) const
{
    // Reads the unadjusted source, so the value does not move with brightness or contrast. The
    // added note says so whenever the shown picture may differ.
    const QImage& source = d->pictures.source(d->currentChannel);
    const QPoint point = mapToScene(viewPosition).toPoint();
    if (!source.valid(point)) {
        return {};
    }
    const QRgb pixel = source.pixel(point);
    // The weights add up to 32, so the shift by 5 brings the sum back to 0 to 255. A grey of 100
    // gives 3200 >> 5 = 100 and is shown as 25500.
    const int value = ((11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) >> 5) * 255;
    QString text = QString::number(value) + QStringLiteral(" RFU");
    if (d->currentAdjustment().value_or(ChannelAdjustment{}).state != ImageContrastState::Original) {
        text += tr(" without custom contrast.");
    }
    return text;
}

} // namespace Vostra::LibOrvidGui
