/*
 * Pictures the chamber display in a series of states, then a folding contrast panel on its own.
 * Generated channel images are reduced to 8-bit pixmaps keyed by channel number and given to a
 * display that joins the image view, the contrast buttons and the channel selector through
 * signals. The pictures are driven by clicking the real buttons, so each shows the outcome of that
 * wiring. One display serves the whole series and its state carries over, so the order of clicks
 * and saves matters.
 */
#include "GalleryAreas.h"

#include "chambergen/ChamberGenerator.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"
#include "liborvidgui/imageview/ContrastAdjustmentButtons.h"
#include "liborvidgui/imageview/ImageLabel.h"
#include "liborvidgui/style/Palette.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <opencv2/core.hpp>

#include <map>
#include <memory>

namespace Vostra::WidgetGallery {

using namespace LibOrvidGui;

namespace {

// A generated three-channel chamber as the 8-bit pictures the view is given.
std::map<std::size_t, QPixmap> generatedChamber()
{
    // The argument 3 asks for three channels; the loop below follows the number of images actually
    // returned.
    const ChamberGen::GeneratedChamber chamber = ChamberGen::generateChamber(ChamberGen::smallChamber(3));
    std::map<std::size_t, QPixmap> pixmaps;
    for (std::size_t channel = 0; channel < chamber.images.size(); ++channel) {
        cv::Mat grey;
        // Dividing by 256 brings 16-bit values into the 8-bit range: 25600 becomes 100, and 65535
        // gives just under 256, which OpenCV rounds and clamps to 255.
        chamber.images[channel].convertTo(grey, CV_8U, 1.0 / 256.0);
        // This QImage only borrows the matrix's memory, and takes the row length from step because
        // rows may be padded. The copy() below gives the picture its own data before grey goes out
        // of scope.
        const QImage picture(grey.data, grey.cols, grey.rows, static_cast<int>(grey.step), QImage::Format_Grayscale8);
        // Images 0, 1 and 2 are stored under channels 0, 2 and 4, so the display is also tried
        // with channel numbers that have gaps.
        pixmaps.emplace(channel * 2, QPixmap::fromImage(picture.copy()));
    }
    return pixmaps;
}

// The chamber display of the analysis screens: the view with its contrast panel and channel
// selector, wired as the screens wire them.
class ChamberDisplay : public QWidget {
public:
    explicit ChamberDisplay(const std::map<std::size_t, QPixmap>& pixmaps)
    {
        // click() puts this name in front of its suffix to find a button, for example
        // "ChamberDisplay_auto_btn", so the two must stay in step. It is set before the button
        // panel is created with this widget as an argument.
        setObjectName(QStringLiteral("ChamberDisplay"));
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::white));
        // Created without a parent; adding it to the layout below makes this widget its owner.
        view = new ImageLabel;
        view->setMinimumSize(640, 440);
        buttons = new ContrastAdjustmentButtons(true, this, false);
        for (QPushButton* plus : buttons->increaseButtons()) {
            plus->setIcon(QIcon(QStringLiteral(":/images/List_Plus_1.png")));
            plus->setIconSize(QSize(10, 10));
        }
        for (QPushButton* minus : buttons->decreaseButtons()) {
            minus->setIcon(QIcon(QStringLiteral(":/images/List_Minus_1.png")));
            minus->setIconSize(QSize(10, 10));
        }
        QList<ChannelSelectionWidget::ChannelEntry> entries;
        for (const auto& [channel, pixmap] : pixmaps) {
            // at() throws if a channel has no colour, so each key of pixmaps must also be a key of
            // channelColors.
            entries.append({QColor(channelColors.at(channel)), QStringLiteral("Channel %1").arg(channel), channel});
        }
        auto* channels = new ChannelSelectionWidget(entries);

        // The buttons do not touch the image themselves: each signal asks the view to change it,
        // and the view reports the resulting contrast state back to the buttons.
        connect(buttons, &ContrastAdjustmentButtons::autoAdjust, view, &ImageLabel::autoAdjust);
        connect(buttons, &ContrastAdjustmentButtons::resetCurrentImage, view, &ImageLabel::resetCurrentImage);
        connect(buttons, &ContrastAdjustmentButtons::moreContrast, view, &ImageLabel::moreContrast);
        connect(buttons, &ContrastAdjustmentButtons::lessContrast, view, &ImageLabel::lessContrast);
        connect(buttons, &ContrastAdjustmentButtons::moreBrightness, view, &ImageLabel::moreBrightness);
        connect(buttons, &ContrastAdjustmentButtons::lessBrightness, view, &ImageLabel::lessBrightness);
        connect(view, &ImageLabel::contrastStateForCurrentChannel, buttons,
            &ContrastAdjustmentButtons::setContrastStateForCurrentChannel);
        // The selector sends the channel as an int while the view takes a std::size_t, hence the
        // lambda with a cast instead of a direct connection.
        connect(channels, &ChannelSelectionWidget::channelChanged, view,
            [this](int channel) { view->displayChannelPixmap(static_cast<std::size_t>(channel)); });

        auto* controls = new QHBoxLayout;
        controls->addWidget(buttons);
        controls->addStretch(1);
        controls->addWidget(channels);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(view, 1);
        layout->addLayout(controls);
        resize(680, 600);
        show();
        // The pixmaps come last, after the connections are made and the widget has been sized and
        // shown, so that a state signal sent during this call already reaches the buttons.
        view->setChannelPixmaps(pixmaps);
    }

    void click(const char* suffix)
    {
        // findChild gives null for an unknown name and the result is used unchecked, so the suffix
        // must belong to an existing button.
        findChild<QPushButton*>(objectName() + QString::fromLatin1(suffix))->click();
    }
    void clickChannel(std::size_t channel)
    {
        // Button names count from one: channel 4 is reached through "ChannelButton5", whatever its
        // position in the row.
        findChild<QPushButton*>(QStringLiteral("ChannelButton") + QString::number(channel + 1))->click();
    }

    ImageLabel* view = nullptr;
    ContrastAdjustmentButtons* buttons = nullptr;
};

} // namespace

void addImageView(Gallery& gallery)
{
    const std::map<std::size_t, QPixmap> pixmaps = generatedChamber();
    ChamberDisplay display(pixmaps);
    gallery.save(&display, QStringLiteral("chamber_display_original"));
    display.click("_auto_btn");
    gallery.save(&display, QStringLiteral("chamber_display_auto"));
    // These clicks build on the automatic adjustment made above, one step of contrast and two of
    // brightness.
    display.click("_contrast_plus");
    display.click("_brightness_plus");
    display.click("_brightness_plus");
    gallery.save(&display, QStringLiteral("chamber_display_custom"));
    // Channel 4 holds the third generated image; the contrast changes so far were made before this
    // switch.
    display.clickChannel(4);
    gallery.save(&display, QStringLiteral("chamber_display_other_channel"));
    display.view->scale(4.0, 4.0);
    gallery.save(&display, QStringLiteral("chamber_display_zoomed"));

    QWidget qualityControl;
    // The name is set before the panel is created with this widget as an argument, as in
    // ChamberDisplay.
    qualityControl.setObjectName(QStringLiteral("QcChamberView"));
    auto* panel = new ContrastAdjustmentButtons(false, &qualityControl, true);
    panel->hideManualAdjustment();
    (new QVBoxLayout(&qualityControl))->addWidget(panel);
    gallery.save(&qualityControl, QStringLiteral("contrast_buttons_folding"));
}

} // namespace Vostra::WidgetGallery
