#include "visualization/dotplots/PlotSettingsButton.h"

#include "visualization/WidgetImageRenderer.h"

#include "libutils/Contract.h"

#include <QIcon>
#include <QPushButton>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {
// From the plot's left and bottom edges: the corner left of the bottom axis's first label and
// below the left axis's lowest one, where no axis draws.
constexpr int kPlotSettingsButtonMargin = 4;
} // namespace

QPushButton* createPlotSettingsButton(QWidget* plot)
{
    VEXOR_EXPECTS(plot != nullptr);
    auto* button = new QPushButton(plot);
    button->setIcon(QIcon(QStringLiteral(":/images/parameters.png")));
    button->setIconSize(QSize(16, 16));
    button->setFlat(true);
    // A control of the screen, not a part of the plot's images.
    button->setProperty(OrvidGui::Vexor::Visualization::screenOnlyProperty, true);
    button->setStyleSheet(QStringLiteral("QPushButton{border-radius: 10px; background-color:white}"
                                         "QPushButton:hover{background-color:")
                          + QStringLiteral("#e6e6e6") + QStringLiteral("}"));
    placePlotSettingsButton(button);
    return button;
}

void placePlotSettingsButton(QPushButton* button)
{
    const QWidget* plot = button->parentWidget();
    VEXOR_EXPECTS(plot != nullptr);
    button->setGeometry(kPlotSettingsButtonMargin, plot->height() - kPlotSettingsButtonMargin - 24, 24, 24);
}

} // namespace Vostra::Gui::Visualization::Dotplots
