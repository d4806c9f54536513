#pragma once

#include "liborvidgui/imageview/ImageAdjustment.h"
#include "liborvidgui/imageview/ImageContrastState.h"

#include <QGraphicsView>
#include <QPixmap>

#include <cstddef>
#include <map>
#include <memory>

namespace Vostra::LibOrvidGui {

// The photograph of one chamber, one fluorescence channel at a time.
//
// The view keeps the pictures of every channel of the chamber and a contrast and
// brightness per channel (automatic from the histogram, or stepwise), zooms with the wheel
// between the fitted scale and 80 view pixels per picture pixel, pans by dragging, shows
// the intensity under the pointer in a tool tip and draws a scale bar. A channel keeps its
// adjustment across chambers for the life of the view.
class ImageLabel : public QGraphicsView {
    Q_OBJECT
    Q_PROPERTY(double currentBrightness READ currentBrightness)
    Q_PROPERTY(double currentContrast READ currentContrast)
    Q_PROPERTY(bool isImageOriginal READ isImageOriginal)

public:
    explicit ImageLabel(QWidget* parent = nullptr);
    ~ImageLabel() override;

    // Hands over the pictures of a new chamber, by channel id, and shows the current
    // channel (the smallest delivered one when the current channel is missing).
    void setChannelPixmaps(const std::map<std::size_t, QPixmap>& pixmaps);
    // The same from the pictures as images: no conversion to and from pixmaps, and grey
    // pictures are kept as they are.
    void setChannelImages(const std::map<std::size_t, QImage>& images);
    // Fits the picture into the view; the fitted scale is the lower limit of wheel zooming.
    void zoomToFit();

    // The values stored for the current channel (0 for a channel without values).
    double currentBrightness() const;
    double currentContrast() const;
    // The current channel is shown with contrast 1 and brightness 0, whatever its state.
    bool isImageOriginal() const;
    std::size_t currentChannel() const;

    // The length that `pixels` view pixels cover in the picture: whole micrometres up to
    // 1000, millimetres with two significant digits above.
    QString scaleBarLabel(int pixels) const;

signals:
    void contrastStateForCurrentChannel(Vostra::LibOrvidGui::ImageContrastState state);
    void newHistogram(Vostra::LibOrvidGui::Histogram histogram);

public slots:
    // Shows the pixmap as it is (an empty one clears the view), unless fitting is disabled.
    void setPixmap(QPixmap pixmap);
    void displayChannelPixmap(size_t channel_index);
    void autoAdjust();
    void moreContrast();
    void lessContrast();
    void moreBrightness();
    void lessBrightness();
    void resetCurrentImage();
    // While fitting is disabled the view keeps its picture: showing and fitting do nothing,
    // and the adjustment slots only change the stored values.
    void enableResetZoomToFit();
    void disableResetZoomToFit();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Private;

    void showImage(const QImage& image);
    void stepAdjustment(double contrastFactor, double brightnessStep);
    bool showsPicture() const;
    QString toolTipAt(const QPoint& viewPosition) const;

    std::unique_ptr<Private> d;
};

} // namespace Vostra::LibOrvidGui
