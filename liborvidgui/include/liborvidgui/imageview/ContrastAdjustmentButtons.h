#pragma once

#include "liborvidgui/imageview/ImageContrastState.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QPushButton;

namespace Vostra::LibOrvidGui {

// The control panel of the chamber image view: "Auto" and "Reset", and a minus and a plus
// button for contrast and for brightness. It only emits; its owner connects the signals to
// the view's slots of the same names and the view's contrastStateForCurrentChannel back to
// setContrastStateForCurrentChannel, so that the checked button shows the channel's state.
//
// The six buttons are named after the parent's object name at construction: "<name>_auto_btn",
// "_reset_btn", "_contrast_plus", "_contrast_minus", "_brightness_plus", "_brightness_minus".
class ContrastAdjustmentButtons : public QWidget {
    Q_OBJECT

public:
    // `horizontal`: "Auto" and "Reset" stacked beside the step rows, else in a row above
    // them; `collapsable`: in a group box that folds away.
    ContrastAdjustmentButtons(bool horizontal, QWidget* parent, bool collapsable);

    // {Auto, Reset}.
    std::vector<QPushButton*> autoAndResetButtons() const;
    // {brightness plus, contrast plus} and {brightness minus, contrast minus}.
    std::vector<QPushButton*> increaseButtons() const;
    std::vector<QPushButton*> decreaseButtons() const;
    // Hides the contrast and brightness rows for good, leaving "Auto" and "Reset".
    void hideManualAdjustment();

signals:
    void resetCurrentImage();
    void autoAdjust();
    void lessContrast();
    void moreContrast();
    void lessBrightness();
    void moreBrightness();

public slots:
    void setContrastStateForCurrentChannel(Vostra::LibOrvidGui::ImageContrastState state);

private:
    QPushButton* addStepButton(const QString& objectName, void (ContrastAdjustmentButtons::*signal)());
    void showChecked(bool autoChecked, bool resetChecked);

    std::vector<QPointer<QWidget>> m_manual_widgets;
    bool m_manual_hidden = false;
    QPushButton* m_auto_button = nullptr;
    QPushButton* m_reset_button = nullptr;
    std::vector<QPushButton*> m_increase_buttons;
    std::vector<QPushButton*> m_decrease_buttons;
};

} // namespace Vostra::LibOrvidGui
