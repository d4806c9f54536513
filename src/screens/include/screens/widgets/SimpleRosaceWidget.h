#pragma once
// The colour legend of the eight-colour display over the Blue (0), Green (2) and Red (4)
// channels: three overlapping discs, or the two or one that matter for the plot under the
// mouse.

#include "gui/widgets/SimpleImageLabel.h"

namespace Vostra::Gui {

class SimpleRosaceWidget : public SimpleImageLabel {
    Q_OBJECT

public:
    // Starts on the full legend; the pick modes of the plot tool bar can pick it.
    explicit SimpleRosaceWidget(QWidget* parent = nullptr);

    using QWidget::update;

public slots:
    // The legend text in an information box with a single OK button.
    void displayHelpPopup();
    // The one-disc picture of channel 0, 2 or 4; any other channel keeps the picture shown.
    void updateOneChannel(size_t channel);
    // The two-disc picture of a 2-D plot: red and green unless the first channel is 0, then
    // blue and green for a second channel 2, else blue and red.
    void update(size_t first_channel, size_t second_channel);
    // The full legend.
    void reset();
};

} // namespace Vostra::Gui
