/*
 * Offers four colour modes as a row of icon buttons of which one at a time is checked. The button
 * group holds the current mode, so colorMode reads it back from the buttons instead of a separate
 * field. User clicks and setColorMode both end in a button click, which is what emits
 * colorModeChanged.
 */
#include "screens/widgets/ColorModeWidget.h"

#include "gui/helpers/WidgetStyling.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace Vostra::Gui {

using LibOrvidQt::ColorMode;

namespace {

constexpr int iconSide = 30;
constexpr int layoutMargin = 10;

} // namespace

ColorModeWidget::ColorModeWidget(ColorMode initial_mode, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)), m_layout(new QHBoxLayout)
{
    // Exclusivity makes checking one button uncheck the others, and a click on the checked button
    // leaves it checked.
    m_group->setExclusive(true);
    m_layout->setContentsMargins(layoutMargin, layoutMargin, layoutMargin, layoutMargin);
    m_layout->setSpacing(layoutMargin);
    m_layout->addStretch();
    m_two_colors = addModeButton(LibOrvidQt::TwoColors, "two_colors_btn", QStringLiteral(":/images/Global_Simplex.png"),
                                 tr("Display positive droplets in their channel's colour and the others in grey"));
    m_four_colors =
        addModeButton(LibOrvidQt::FourColors, "four_colors_btn", QStringLiteral(":/images/Global_Duplex.png"),
                      tr("Display negative, single positive and multiple positive droplets in four colours"));
    m_eight_colors =
        addModeButton(LibOrvidQt::EightColors, "true_colors_btn", QStringLiteral(":/images/Global_Triplex.png"),
                      tr("Display every combination of positive channels in its own colour"));
    m_population = addModeButton(LibOrvidQt::PopulationSelectionColors, "population_selection",
                                 QStringLiteral(":/images/Global_Population_Selection.png"),
                                 tr("Select a population to reveal its included droplets into the dotplots."));
    // Two and four colours start disabled unless one of them is the initial mode;
    // enableSimplexColorMode and enableDuplexColorMode can open them later. The other two buttons
    // start enabled.
    const bool twoColors = initial_mode == LibOrvidQt::TwoColors;
    const bool fourColors = initial_mode == LibOrvidQt::FourColors;
    m_two_colors->setEnabled(twoColors);
    m_two_colors->setChecked(twoColors);
    m_four_colors->setEnabled(fourColors);
    m_four_colors->setChecked(fourColors);
    m_layout->addStretch();
    setLayout(m_layout);
    // The initial button must be enabled by now, because click() does nothing on a disabled
    // button. The resulting signal is emitted during construction, before the creator can connect
    // to it.
    if (QPushButton* initial = buttonOf(initial_mode)) {
        initial->click();
    }
}

QPushButton* ColorModeWidget::addModeButton(ColorMode mode, const char* objectName, const QString& iconPath,
                                            const QString& toolTip)
{
    auto* button = new QPushButton(this);
    setupIconButton(button, iconPath, QSize(iconSide, iconSide));
    button->setCheckable(true);
    button->setToolTip(toolTip);
    button->setObjectName(QString::fromLatin1(objectName));
    m_group->addButton(button);
    m_layout->addWidget(button);
    // clicked, unlike toggled, does not fire on setChecked, but it does fire when the checked
    // button is clicked again, so the same mode can be announced twice in a row.
    connect(button, &QPushButton::clicked, this, [this, mode] { emit colorModeChanged(mode); });
    return button;
}

// Gives null for a value outside the four modes, which callers have to test.
QPushButton* ColorModeWidget::buttonOf(ColorMode mode) const
{
    switch (mode) {
    case LibOrvidQt::TwoColors:
        return m_two_colors;
    case LibOrvidQt::FourColors:
        return m_four_colors;
    case LibOrvidQt::EightColors:
        return m_eight_colors;
    case LibOrvidQt::PopulationSelectionColors:
        return m_population;
    }
    return nullptr;
}

// Population selection is also the answer when no button is checked.
ColorMode ColorModeWidget::colorMode() const
{
    if (m_two_colors->isChecked()) {
        return LibOrvidQt::TwoColors;
    }
    if (m_four_colors->isChecked()) {
        return LibOrvidQt::FourColors;
    }
    if (m_eight_colors->isChecked()) {
        return LibOrvidQt::EightColors;
    }
    return LibOrvidQt::PopulationSelectionColors;
}

// Like the other enable methods, this leaves the checked state alone, so colorMode can still
// report a mode whose button has been disabled.
void ColorModeWidget::enableFullColorMode(bool is_enabled)
{
    m_eight_colors->setEnabled(is_enabled);
}

void ColorModeWidget::enableSimplexColorMode(bool is_enabled)
{
    m_two_colors->setEnabled(is_enabled);
}

void ColorModeWidget::enableDuplexColorMode(bool is_enabled)
{
    m_four_colors->setEnabled(is_enabled);
}

void ColorModeWidget::enablePopulationColorMode(bool is_enabled)
{
    m_population->setEnabled(is_enabled);
}

// A disabled mode is ignored: the click has no effect, the old mode stays and no signal is
// emitted.
void ColorModeWidget::setColorMode(ColorMode new_mode)
{
    if (QPushButton* button = buttonOf(new_mode)) {
        button->click();
    }
}

} // namespace Vostra::Gui
