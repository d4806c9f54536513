/*
 * Pictures the shared look of the library: its buttons, the scale bar on dark and light images,
 * and its colours. Three helpers make a white panel, a small button in a given state and an image
 * with a scale bar, and addStyles() arranges them into one row per picture. Each panel is held by
 * a unique_ptr and frees the widgets in its layout when the function ends.
 */
#include "GalleryAreas.h"

#include "liborvidgui/style/Palette.h"
#include "liborvidgui/style/ScaleBar.h"
#include "liborvidgui/style/Styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include <memory>

namespace Vostra::WidgetGallery {

using namespace LibOrvidGui;

namespace {

// The caller owns the panel. Without autoFillBackground a child widget would not paint the white
// palette colour itself.
QWidget* whitePanel()
{
    auto* panel = new QWidget;
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(Qt::white));
    return panel;
}

QPushButton* smallButton(const QString& text, bool checked, bool enabled, int width)
{
    auto* button = new QPushButton(text);
    setSmallButtonStyleSheet(button, width);
    // The button must be checkable first, because Qt ignores setChecked() on one that is not.
    button->setCheckable(true);
    button->setChecked(checked);
    button->setEnabled(enabled);
    return button;
}

QPixmap scaleBarOn(const QColor& from, const QColor& to)
{
    // A new QImage holds undefined pixels; the gradient fill below covers the whole picture before
    // the bar is drawn on it.
    QImage picture(320, 200, QImage::Format_ARGB32);
    QPainter painter(&picture);
    // The gradient runs from the top left to the bottom right corner, so the bar is seen against a
    // changing background.
    QLinearGradient gradient(0, 0, 320, 200);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(picture.rect(), gradient);
    drawScaleBar(&painter, ScaleBarGeometry{{320, 200}, 50, 80, 2, 10, -15, 20, 10, 2}, QStringLiteral("100 µm"));
    return QPixmap::fromImage(picture);
}

} // namespace

void addStyles(Gallery& gallery)
{
    const std::unique_ptr<QWidget> buttons(whitePanel());
    auto* row = new QHBoxLayout(buttons.get());
    // The first three buttons show the plain, checked and disabled states. They pass width 0, and
    // only the fourth asks for a width of its own, 200.
    row->addWidget(smallButton(QStringLiteral("Blue"), false, true, 0));
    row->addWidget(smallButton(QStringLiteral("Green"), true, true, 0));
    row->addWidget(smallButton(QStringLiteral("Red"), false, false, 0));
    row->addWidget(smallButton(QStringLiteral("Width 200"), false, true, 200));
    auto* large = new QPushButton(QStringLiteral("Generate report"));
    large->setStyleSheet(largeButtonStyleSheet());
    auto* largeDisabled = new QPushButton(QStringLiteral("Disabled"));
    largeDisabled->setStyleSheet(largeButtonStyleSheet());
    largeDisabled->setEnabled(false);
    row->addWidget(large);
    row->addWidget(largeDisabled);
    row->addWidget(createBoldLabel(QStringLiteral("Bold label")));
    gallery.save(buttons.get(), QStringLiteral("styles_buttons"));

    const std::unique_ptr<QWidget> bars(whitePanel());
    auto* barRow = new QHBoxLayout(bars.get());
    // The first pair is a dark background and the second a light one, to show that the bar can be
    // read on both.
    for (const auto& [from, to] : {std::pair{QColor(Qt::black), QColor(40, 40, 60)},
                                   std::pair{QColor(Qt::white), QColor(200, 220, 255)}}) {
        auto* label = new QLabel;
        label->setPixmap(scaleBarOn(from, to));
        barRow->addWidget(label);
    }
    gallery.save(bars.get(), QStringLiteral("styles_scale_bar"));

    const std::unique_ptr<QWidget> palette(whitePanel());
    auto* swatches = new QHBoxLayout(palette.get());
    for (const QColor& colour : fullColorDotPalette) {
        auto* swatch = new QLabel;
        swatch->setFixedSize(28, 28);
        // name() gives the colour as "#rrggbb", a form a style sheet accepts.
        swatch->setStyleSheet(QStringLiteral("background-color: ") + colour.name());
        swatches->addWidget(swatch);
    }
    for (const auto& [channel, colour] : channelColors) {
        auto* swatch = new QLabel(QString::number(channel));
        swatch->setFixedSize(28, 28);
        swatch->setAlignment(Qt::AlignCenter);
        // A radius of 14 is half of the fixed 28 pixel side, which turns the square into a circle
        // and sets the numbered channel colours apart from the square palette swatches.
        swatch->setStyleSheet(QStringLiteral("color: white; border-radius: 14px; background-color: ") +
                              QColor(colour).name());
        swatches->addWidget(swatch);
    }
    gallery.save(palette.get(), QStringLiteral("styles_palette"));
}

} // namespace Vostra::WidgetGallery
