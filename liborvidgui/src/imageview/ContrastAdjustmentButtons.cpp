/*
 * Builds a box with Auto and Reset buttons and with minus and plus steps for contrast and
 * brightness, and turns clicks into signals. It touches no image: whoever receives the signals
 * does the work. Every click handler for an adjustment ends in showChecked(), so the marks on Auto
 * and Reset follow the last action. When another channel is shown,
 * setContrastStateForCurrentChannel() sets the marks without emitting an adjustment signal.
 */
#include "liborvidgui/imageview/ContrastAdjustmentButtons.h"

#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/widgets/CollapsableGroupBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vostra::LibOrvidGui {

ContrastAdjustmentButtons::ContrastAdjustmentButtons(bool horizontal, QWidget* parent, bool collapsable)
    : QWidget(parent)
{
    // Read once, here, so the parent needs its object name beforehand: "view" gives
    // "view_auto_btn", and a later renaming is not followed.
    const QString prefix = parent != nullptr ? parent->objectName() : QString();

    // The two layouts run across each other: a horizontal box stacks Auto and Reset beside the
    // steps, a vertical one puts them side by side above. The casts give both branches of each
    // conditional the same type.
    QBoxLayout* outer = horizontal ? static_cast<QBoxLayout*>(Vostra::Gui::createHBoxLayout(0, 0, nullptr))
                                   : static_cast<QBoxLayout*>(Vostra::Gui::createVBoxLayout(0, 0, nullptr));
    QBoxLayout* autoAndReset = horizontal ? static_cast<QBoxLayout*>(Vostra::Gui::createVBoxLayout(0, 4, nullptr))
                                          : static_cast<QBoxLayout*>(Vostra::Gui::createHBoxLayout(0, 4, nullptr));

    m_auto_button = new QPushButton(tr("Auto"));
    m_auto_button->setCheckable(true);
    m_auto_button->setChecked(false);
    m_auto_button->setObjectName(prefix + QStringLiteral("_auto_btn"));
    m_auto_button->setToolTip(tr("Adjusts the chamber image contrast automatically"));
    autoAndReset->addWidget(m_auto_button);
    // A click toggles a checkable button, so clicking Auto twice would uncheck it; showChecked()
    // afterwards puts the mark back.
    connect(m_auto_button, &QPushButton::clicked, this, [this] {
        emit autoAdjust();
        showChecked(true, false);
    });

    m_reset_button = new QPushButton(tr("Reset"));
    m_reset_button->setCheckable(true);
    m_reset_button->setChecked(true);
    m_reset_button->setObjectName(prefix + QStringLiteral("_reset_btn"));
    m_reset_button->setToolTip(tr("Restores the original chamber image"));
    autoAndReset->addWidget(m_reset_button);
    connect(m_reset_button, &QPushButton::clicked, this, [this] {
        emit resetCurrentImage();
        showChecked(false, true);
    });

    outer->addLayout(autoAndReset);

    auto* steps = new QGridLayout();
    steps->setContentsMargins(4, 4, 4, 4);
    steps->setSpacing(4);
    auto* contrastLabel = new QLabel(tr("Contrast"));
    QPushButton* contrastMinus = addStepButton(prefix + QStringLiteral("_contrast_minus"),
        &ContrastAdjustmentButtons::lessContrast);
    QPushButton* contrastPlus = addStepButton(prefix + QStringLiteral("_contrast_plus"),
        &ContrastAdjustmentButtons::moreContrast);
    auto* brightnessLabel = new QLabel(tr("Brightness"));
    QPushButton* brightnessMinus = addStepButton(prefix + QStringLiteral("_brightness_minus"),
        &ContrastAdjustmentButtons::lessBrightness);
    QPushButton* brightnessPlus = addStepButton(prefix + QStringLiteral("_brightness_plus"),
        &ContrastAdjustmentButtons::moreBrightness);
    steps->addWidget(contrastLabel, 0, 0);
    steps->addWidget(contrastMinus, 0, 1);
    steps->addWidget(contrastPlus, 0, 2);
    steps->addWidget(brightnessLabel, 1, 0);
    steps->addWidget(brightnessMinus, 1, 1);
    steps->addWidget(brightnessPlus, 1, 2);
    outer->addLayout(steps);

    // The labels are listed too, so hiding takes away whole rows. Auto and Reset are not, and stay
    // usable.
    m_manual_widgets = {contrastLabel, contrastPlus, contrastMinus, brightnessLabel, brightnessPlus, brightnessMinus};
    // Both lists hold brightness first and contrast second, so equal positions mean the same
    // quantity.
    m_increase_buttons = {brightnessPlus, contrastPlus};
    m_decrease_buttons = {brightnessMinus, contrastMinus};

    QGroupBox* frame = nullptr;
    if (collapsable) {
        frame = new CollapsableGroupBox(tr("Contrast Adjustment"), outer, this);
        // Unfolding shows every widget of the box again; rows hidden for good stay hidden.
        connect(frame, &QGroupBox::clicked, this, [this] {
            if (m_manual_hidden) {
                hideManualAdjustment();
            }
        });
    } else {
        frame = new QGroupBox(tr("Contrast Adjustment"), this);
        // Only the plain frame gets these margins and spacings; the collapsable box receives the
        // layout as built above.
        outer->setContentsMargins(20, 20, 20, 20);
        outer->setSpacing(5);
        autoAndReset->setSpacing(15);
        frame->setLayout(outer);
        frame->setAlignment(Qt::AlignCenter);
    }
    Vostra::Gui::createHBoxLayout(0, 0, this)->addWidget(frame, 0);
}

// Auto comes first, Reset second.
std::vector<QPushButton*> ContrastAdjustmentButtons::autoAndResetButtons() const
{
    return {m_auto_button, m_reset_button};
}

std::vector<QPushButton*> ContrastAdjustmentButtons::increaseButtons() const
{
    return m_increase_buttons;
}

std::vector<QPushButton*> ContrastAdjustmentButtons::decreaseButtons() const
{
    return m_decrease_buttons;
}

void ContrastAdjustmentButtons::hideManualAdjustment()
{
    for (const QPointer<QWidget>& widget : m_manual_widgets) {
        // The QPointer turns null if the widget has been deleted meanwhile.
        if (widget) {
            widget->hide();
        }
    }
    // Read by the constructor's click handler, which hides the rows again after unfolding.
    m_manual_hidden = true;
}

// Custom matches neither comparison and leaves both buttons unchecked. setChecked() does not emit
// clicked, so no adjustment is triggered.
void ContrastAdjustmentButtons::setContrastStateForCurrentChannel(ImageContrastState state)
{
    showChecked(state == ImageContrastState::Auto, state == ImageContrastState::Original);
}

// Taking the signal as a member pointer lets the four step buttons share one handler. The button
// has no text; callers reach it through increaseButtons() and decreaseButtons(), or by object
// name.
QPushButton* ContrastAdjustmentButtons::addStepButton(const QString& objectName,
    void (ContrastAdjustmentButtons::*signal)())
{
    auto* button = new QPushButton();
    button->setObjectName(objectName);
    connect(button, &QPushButton::clicked, this, [this, signal] {
        // After a manual step the picture is neither automatic nor original, so both marks go.
        emit(this->*signal)();
        showChecked(false, false);
    });
    return button;
}

// The buttons form no exclusive group, because both may be off at once.
void ContrastAdjustmentButtons::showChecked(bool autoChecked, bool resetChecked)
{
    m_reset_button->setChecked(resetChecked);
    m_auto_button->setChecked(autoChecked);
}

} // namespace Vostra::LibOrvidGui
