/*
 * Exercises ImageLabel, a graphics view that shows one channel of a chamber at a time and keeps
 * contrast, brightness and a contrast state per channel. Pictures enter through setChannelPixmaps
 * or setChannelImages, the slots change the values of the current channel, and
 * displayChannelPixmap shows a channel and reports its state and histogram by signal. The tests
 * read the result back from the pixmap item in the scene, so they see the adjusted picture and not
 * just the stored numbers. Zoom, tool tips and the scale bar depend on the view transform and are
 * checked through it.
 */
#include "liborvidgui/imageview/ImageLabel.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Vostra::LibOrvidGui {
namespace {

// A grey picture: the left half at `left`, the right half at `right`.
QPixmap picture(int left, int right, QSize size = QSize(100, 100))
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The two halves hold equally many pixels, so each level has a share of 0.5 and auto
            // contrast takes the left and right levels as low and high, provided left is the
            // smaller.
            const int level = x < size.width() / 2 ? left : right;
            image.setPixel(x, y, qRgb(level, level, level));
        }
    }
    return QPixmap::fromImage(image);
}

int shownLevel(const ImageLabel& view, QPoint point = QPoint(10, 10))
{
    // The front item is the topmost one in the scene, and the cast relies on it being the picture.
    // The point is in picture coordinates, so zoom has no effect on the level read.
    const QGraphicsItem* item = view.scene()->items().front();
    return qGray(static_cast<const QGraphicsPixmapItem*>(item)->pixmap().toImage().pixel(point));
}

ImageContrastState lastState(const QSignalSpy& spy)
{
    // The spy must have recorded at least one signal; back() on an empty one is undefined.
    return spy.back().front().value<ImageContrastState>();
}

class ImageLabelTest : public ::testing::Test {
protected:
    ImageLabelTest()
    {
        // The view gets a fixed size and is shown before a picture arrives, because the zoom that
        // fits a picture depends on the viewport size.
        view.resize(300, 300);
        view.show();
    }

    // The state the view reports for its current channel.
    ImageContrastState stateShown()
    {
        // Displaying the current channel again makes the view emit its state without changing any
        // values. This needs a delivered picture, since an empty view emits nothing and the spy
        // would stay empty.
        QSignalSpy states(&view, &ImageLabel::contrastStateForCurrentChannel);
        view.displayChannelPixmap(view.currentChannel());
        return lastState(states);
    }

    void wheel(int notches)
    {
        const QPointF centre(view.viewport()->rect().center());
        // Qt gives wheel angles in eighths of a degree, and a usual mouse notch is 15 degrees,
        // hence 120 per notch. Negative notches turn the wheel back.
        QWheelEvent event(centre, view.viewport()->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event goes to the viewport, since a scroll area receives its mouse, wheel and help
        // events there and not on the outer widget.
        QApplication::sendEvent(view.viewport(), &event);
    }

    QString toolTipAt(QPoint viewportPosition)
    {
        QHelpEvent event(QEvent::ToolTip, viewportPosition, view.viewport()->mapToGlobal(viewportPosition));
        QApplication::sendEvent(view.viewport(), &event);
        // QToolTip is shared by the whole application, so a tip left over from an earlier call
        // would be read here as well.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    ImageLabel view;
};

TEST_F(ImageLabelTest, OneStepUpAndOneDownGiveBackTheOriginalValuesInStateCustom)
{
    view.setChannelPixmaps({{0, picture(60, 120)}});
    EXPECT_TRUE(view.isImageOriginal());
    view.moreContrast();
    EXPECT_DOUBLE_EQ(view.currentContrast(), 1.6);
    EXPECT_FALSE(view.isImageOriginal());
    EXPECT_EQ(shownLevel(view), 96); // 60 x 1.6
    view.lessContrast();
    // The comparison is exact, so a step up and a step down must cancel without a rounding
    // remainder; otherwise the picture would no longer count as original.
    EXPECT_EQ(view.currentContrast(), 1.0);
    EXPECT_TRUE(view.isImageOriginal());
    // The state records that the user adjusted the channel, not what the values are: it stays
    // Custom although contrast and brightness are neutral again. Only the reset below brings back
    // Original.
    EXPECT_EQ(stateShown(), ImageContrastState::Custom);

    view.moreBrightness();
    view.moreBrightness();
    view.lessBrightness();
    // Two steps up and one down leave one step of 10, so the left half shows 60 + 10 = 70.
    EXPECT_EQ(view.currentBrightness(), 10.0);
    EXPECT_EQ(shownLevel(view), 70);

    view.resetCurrentImage();
    EXPECT_TRUE(view.isImageOriginal());
    EXPECT_EQ(stateShown(), ImageContrastState::Original);
    EXPECT_EQ(shownLevel(view), 60);
}

TEST_F(ImageLabelTest, AutoStretchesThePictureAndIsRecomputedForEachChamber)
{
    view.setChannelPixmaps({{0, picture(60, 120)}});
    view.autoAdjust();
    EXPECT_FALSE(view.isImageOriginal());
    // Low is 60 and high 120, so contrast is 255 / 60 = 4.25 and brightness -255. That maps 60 to
    // 0 and 120 to 255.
    EXPECT_DOUBLE_EQ(view.currentContrast(), 255.0 / 60.0);
    EXPECT_EQ(shownLevel(view), 0);
    EXPECT_EQ(shownLevel(view, QPoint(90, 10)), 255);
    EXPECT_EQ(stateShown(), ImageContrastState::Auto);

    view.setChannelPixmaps({{0, picture(100, 150)}});
    // The state Auto carries over to the next chamber but its numbers do not: with levels 100 and
    // 150 the contrast becomes 5.1 and the brightness -510. The old values would give 150 x 4.25 -
    // 255 = 382, clamped to 255, so the contrast is checked as well as the picture.
    EXPECT_DOUBLE_EQ(view.currentContrast(), 255.0 / 50.0);
    EXPECT_DOUBLE_EQ(view.currentBrightness(), -255.0 / 50.0 * 100.0);
    EXPECT_EQ(shownLevel(view, QPoint(90, 10)), 255);

    // A picture whose 1 % and 99 % points are 0 and 255 is left as it is.
    view.setChannelPixmaps({{0, picture(0, 255)}});
    EXPECT_TRUE(view.isImageOriginal());
}

TEST_F(ImageLabelTest, AutoOnOneGreyLevelShowsThePictureUnchangedAndKeepsTheState)
{
    view.setChannelPixmaps({{0, picture(90, 90)}});
    view.autoAdjust();
    EXPECT_EQ(shownLevel(view), 90);
    EXPECT_TRUE(view.isImageOriginal());
    // The neutral values leave the picture alone, yet the channel remembers Auto.
    EXPECT_EQ(stateShown(), ImageContrastState::Auto);
}

TEST_F(ImageLabelTest, ChannelsKeepTheirValuesAcrossChambersAndNewOnesStartOriginal)
{
    view.setChannelPixmaps({{0, picture(60, 120)}, {2, picture(30, 40)}});
    view.moreBrightness(); // channel 0
    view.displayChannelPixmap(2);
    view.moreContrast();

    // Channels 0 and 2 are delivered again and keep their values, while 4 is new. Channel 2 stays
    // current because the new chamber still has it.
    view.setChannelPixmaps({{0, picture(50, 50)}, {2, picture(20, 20)}, {4, picture(80, 80)}});
    EXPECT_EQ(view.currentChannel(), 2U);
    EXPECT_DOUBLE_EQ(view.currentContrast(), 1.6);
    EXPECT_EQ(shownLevel(view), 32); // 20 x 1.6
    view.displayChannelPixmap(0);
    EXPECT_EQ(view.currentBrightness(), 10.0);
    EXPECT_EQ(stateShown(), ImageContrastState::Custom);
    // The stored brightness applies to the new picture: 50 + 10 = 60.
    EXPECT_EQ(shownLevel(view), 60);
    view.displayChannelPixmap(4);
    EXPECT_TRUE(view.isImageOriginal());
    EXPECT_EQ(stateShown(), ImageContrastState::Original);
}

TEST_F(ImageLabelTest, AMissingCurrentChannelGivesWayToTheSmallestDeliveredOne)
{
    view.setChannelPixmaps({{1, picture(10, 10)}, {4, picture(40, 40)}});
    view.displayChannelPixmap(4);
    // Channel 4 is current but absent from this delivery, so the view falls back to 2, the
    // smallest key, although 3 is listed first.
    view.setChannelPixmaps({{3, picture(30, 30)}, {2, picture(20, 20)}});
    EXPECT_EQ(view.currentChannel(), 2U);
    EXPECT_EQ(shownLevel(view), 20);

    // An empty delivery leaves the stored values and the picture.
    view.moreBrightness();
    view.setChannelPixmaps({});
    EXPECT_EQ(view.currentBrightness(), 10.0);
    EXPECT_EQ(shownLevel(view), 30);
}

TEST_F(ImageLabelTest, AChannelTheChamberLacksShowsAnEmptyViewWithAnEmptyHistogram)
{
    view.setChannelPixmaps({{0, picture(60, 120)}});
    QSignalSpy states(&view, &ImageLabel::contrastStateForCurrentChannel);
    QSignalSpy histograms(&view, &ImageLabel::newHistogram);
    view.displayChannelPixmap(3);
    const QGraphicsItem* item = view.scene()->items().front();
    EXPECT_TRUE(static_cast<const QGraphicsPixmapItem*>(item)->pixmap().isNull());
    EXPECT_EQ(lastState(states), ImageContrastState::Original);
    EXPECT_EQ(histograms.back().front().value<Histogram>(), Histogram(256, 0.0F));
    // A contrast of 0 is what the view reports for a channel without stored values; a real neutral
    // channel reports 1.
    EXPECT_EQ(view.currentContrast(), 0.0);
    // Without a picture this step has nothing to act on, and it must not leak into channel 0,
    // which is checked next.
    view.moreContrast();
    view.displayChannelPixmap(0);
    EXPECT_EQ(view.currentContrast(), 1.0);
    EXPECT_EQ(shownLevel(view), 60);
}

TEST_F(ImageLabelTest, DisplayReportsTheStateBeforeTheHistogramAndFitsOnlyAnEmptyView)
{
    std::vector<QString> order;
    QObject::connect(&view, &ImageLabel::contrastStateForCurrentChannel, [&] { order.push_back("state"); });
    QObject::connect(&view, &ImageLabel::newHistogram, [&](const Histogram& histogram) {
        order.push_back("histogram");
        EXPECT_FLOAT_EQ(histogram[60], 0.5F);
        EXPECT_FLOAT_EQ(histogram[120], 0.5F);
    });
    view.setChannelPixmaps({{0, picture(60, 120)}, {1, picture(60, 120)}});
    // Two channels are delivered but only the current one is displayed, hence a single pair of
    // signals.
    EXPECT_EQ(order, (std::vector<QString>{"state", "histogram"}));

    const double fitted = view.transform().m11();
    // The 100 pixel picture is fitted into a view 300 wide, so the scale is a little below 3.
    EXPECT_GT(fitted, 2.0);
    view.scale(2.0, 2.0);
    view.displayChannelPixmap(1);
    // A zoom set by the user survives a change of channel: fitting happens when the first picture
    // arrives in an empty view, not on later displays.
    EXPECT_DOUBLE_EQ(view.transform().m11(), 2.0 * fitted);
}

TEST_F(ImageLabelTest, SlotsOnAnEmptyViewChangeNothing)
{
    QSignalSpy states(&view, &ImageLabel::contrastStateForCurrentChannel);
    view.autoAdjust();
    view.moreContrast();
    view.lessBrightness();
    view.resetCurrentImage();
    view.displayChannelPixmap(0);
    view.zoomToFit();
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(view.currentContrast(), 0.0);
    // An empty view does not count as showing an original picture, so this is false even though
    // nothing was adjusted.
    EXPECT_FALSE(view.isImageOriginal());
}

TEST_F(ImageLabelTest, AFrozenViewKeepsItsPictureWhileTheValuesChange)
{
    view.setChannelPixmaps({{0, picture(60, 120)}});
    // From here the values still change but the shown picture does not, and even an empty pixmap
    // is refused. After enabling, the channel is displayed again and the stored brightness takes
    // effect: 60 + 10 = 70.
    view.disableResetZoomToFit();
    view.moreBrightness();
    EXPECT_EQ(view.currentBrightness(), 10.0);
    EXPECT_EQ(shownLevel(view), 60);
    view.setPixmap(QPixmap());
    EXPECT_EQ(shownLevel(view), 60);
    view.enableResetZoomToFit();
    view.displayChannelPixmap(0);
    EXPECT_EQ(shownLevel(view), 70);
}

TEST_F(ImageLabelTest, ToolTipGivesTheRawIntensityUnderThePointer)
{
    view.setChannelPixmaps({{0, picture(128, 128)}});
    // Outside the picture first: a shown tip only hides after a delay.
    EXPECT_EQ(toolTipAt(view.mapFromScene(QPointF(-30, 50))), QString());
    const QPoint centre = view.mapFromScene(QPointF(50, 50));
    // The tip scales the 8-bit level by 255: 128 x 255 = 32640. The number stays the same after
    // the contrast step below, because it comes from the raw picture; only the wording changes.
    EXPECT_EQ(toolTipAt(centre), "32640 RFU");
    view.moreContrast();
    EXPECT_EQ(toolTipAt(centre), "32640 RFU without custom contrast.");
}

TEST_F(ImageLabelTest, ScaleBarLabelInMicrometresUpTo1000AndMillimetresAbove)
{
    view.setChannelPixmaps({{0, picture(10, 10, QSize(400, 400))}});
    view.resetTransform();
    view.scale(0.8, 0.8); // 80 view pixels over 100 picture pixels
    // 80 view pixels at scale 0.8 cover 100 picture pixels, and 670 um for these means 6.7 um per
    // pixel. At 0.5 the bar covers 160 pixels, 1072 um, which passes 1000 and reads 1.1 mm.
    EXPECT_EQ(view.scaleBarLabel(80), "670 um");
    view.resetTransform();
    view.scale(0.5, 0.5); // 160 picture pixels
    EXPECT_EQ(view.scaleBarLabel(80), "1.1 mm");
    view.resetTransform();
    EXPECT_EQ(view.scaleBarLabel(80), "536 um");
}

TEST_F(ImageLabelTest, WheelZoomStopsAt80ViewPixelsPerPixelAndSnapsBackToTheFit)
{
    view.show();
    view.setChannelPixmaps({{0, picture(10, 200)}});
    const double fitted = view.transform().m11();
    wheel(1);
    // One notch multiplies the scale by the square root of 2, so two notches double it.
    EXPECT_NEAR(view.transform().m11(), fitted * std::sqrt(2.0), 1e-9);
    for (int notch = 0; notch < 20; ++notch) {
        wheel(1);
    }
    const double top = view.transform().m11();
    EXPECT_LE(top, 80.0);
    // One more notch would pass 80, which shows that the zoom stopped at the last full step below
    // the limit and not earlier.
    EXPECT_GT(top * std::sqrt(2.0), 80.0);
    for (int notch = 0; notch < 30; ++notch) {
        wheel(-1);
    }
    // Thirty notches are more than the way back needs. The scale must end at the fit itself,
    // neither smaller nor off by accumulated rounding.
    EXPECT_DOUBLE_EQ(view.transform().m11(), fitted);

    view.scale(3.0, 3.0);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &doubleClick);
    EXPECT_DOUBLE_EQ(view.transform().m11(), fitted);
}

} // namespace
} // namespace Vostra::LibOrvidGui

namespace Vostra::LibOrvidGui {
namespace {

TEST(ImageLabelImages, GreyImagesShowAsTheirPixmapsDo)
{
    QImage grey(100, 100, QImage::Format_Grayscale8);
    grey.fill(60);
    for (int y = 0; y < 100; ++y) {
        // Grayscale8 stores one byte per pixel, so columns 50 to 99 can be filled straight in the
        // scan line; the end pointer is exclusive.
        std::fill(grey.scanLine(y) + 50, grey.scanLine(y) + 100, static_cast<uchar>(120));
    }
    ImageLabel fromImages;
    ImageLabel fromPixmaps;
    for (ImageLabel* view : {&fromImages, &fromPixmaps}) {
        view->resize(300, 300);
        view->show();
    }
    fromImages.setChannelImages({{2, grey}, {4, grey}});
    fromPixmaps.setChannelPixmaps({{2, QPixmap::fromImage(grey)}, {4, QPixmap::fromImage(grey)}});
    EXPECT_EQ(fromImages.currentChannel(), 2u) << "the smallest channel";
    for (ImageLabel* view : {&fromImages, &fromPixmaps}) {
        view->autoAdjust();
    }
    for (const QPoint point : {QPoint(10, 10), QPoint(90, 10)}) {
        EXPECT_EQ(shownLevel(fromImages, point), shownLevel(fromPixmaps, point));
    }
    // Equal levels in both views would also result if both showed a flat picture, so the two
    // halves must differ too.
    EXPECT_NE(shownLevel(fromImages, QPoint(10, 10)), shownLevel(fromImages, QPoint(90, 10)));
}

} // namespace
} // namespace Vostra::LibOrvidGui
