#pragma once
// The controls of a spillover calibration as the user ticks them in the chamber table: which
// box a chamber's sample types tick at the start, and what the ticked boxes make of the
// calibration's input.

#include "liborvidqt/compensation/CompensationComputer.h"

#include <QString>

#include <boost/optional.hpp>

#include <cstddef>
#include <map>
#include <vector>

namespace Vostra::Gui {

// The boxes of a chamber row, by button id: the negative control, then the positive control
// of each channel position.
constexpr int negativeControlBox = 1;
constexpr int positiveControlBox(std::size_t channelPosition)
{
    return static_cast<int>(channelPosition) + 2;
}

// The box ticked at the start for a chamber of that label (its sample-type codes, one letter
// per channel): the negative control for all "N", the positive control of position k for
// all "N" but a "P" at k, none for any other label.
boost::optional<int> initialControlBox(const QString& label, std::size_t channelCount);

enum class ControlChoice {
    // Every channel has a positive control.
    Complete,
    // At least two channels, but not all, have one: the user is asked to confirm.
    Incomplete,
    // A chamber is ticked for two controls.
    ChamberInTwoControls,
    // Fewer than two channels have a positive control.
    TooFewPositiveControls,
};

struct ControlAssignment {
    ControlChoice choice = ControlChoice::TooFewPositiveControls;
    std::vector<LibOrvid::Index> ntcChambers;
    std::map<std::size_t, std::vector<LibOrvid::Index>> controlChambers;
    std::vector<std::size_t> channelsWithoutControl;

    // Replaces the input's three control lists; the thresholds and channels stay.
    void writeTo(LibOrvidQt::CompensationComputationInput& input) const;
};

// The assignment of the ticked boxes (chamber -> ids of its ticked boxes) over the channels
// (ascending; position k is box positiveControlBox(k)). Chambers come in ascending order;
// box ids outside the row are ignored.
ControlAssignment assignControls(const std::map<LibOrvid::Index, std::vector<int>>& tickedBoxes,
                                 const std::vector<std::size_t>& channels);

} // namespace Vostra::Gui
