/*
 * Sorts chambers into negative and positive controls by their ticked boxes and judges whether
 * enough channels have a positive control. initialControlBox derives a box from a text label,
 * assignControls builds the lists, and writeTo hands them to the computation input.
 */
#include "screens/compensation/ControlAssignment.h"

#include <algorithm>

namespace Vostra::Gui {

boost::optional<int> initialControlBox(const QString& label, std::size_t channelCount)
{
    const QString negative(static_cast<int>(channelCount), QLatin1Char('N'));
    if (label == negative) {
        return negativeControlBox;
    }
    // With three channels, "NNN" is the negative box and "NPN" gives positiveControlBox(1). A
    // label with two P or of another length matches nothing and yields none.
    for (std::size_t position = 0; position < channelCount; ++position) {
        QString positive = negative;
        positive[static_cast<int>(position)] = QLatin1Char('P');
        if (label == positive) {
            return positiveControlBox(position);
        }
    }
    return boost::none;
}

// The choice is not copied, so a caller has to look at it first; a refused assignment carries only
// empty lists.
void ControlAssignment::writeTo(LibOrvidQt::CompensationComputationInput& input) const
{
    input.ntcChambers = ntcChambers;
    input.controlChambers = controlChambers;
    input.channelsWithoutControl = channelsWithoutControl;
}

ControlAssignment assignControls(const std::map<LibOrvid::Index, std::vector<int>>& tickedBoxes,
                                 const std::vector<std::size_t>& channels)
{
    ControlAssignment assignment;
    for (const auto& [chamber, boxes] : tickedBoxes) {
        if (boxes.size() > 1) {
            return ControlAssignment{ControlChoice::ChamberInTwoControls, {}, {}, {}};
        }
        for (const int box : boxes) {
            if (box == negativeControlBox) {
                assignment.ntcChambers.push_back(chamber);
            } else if (box >= positiveControlBox(0) && box < positiveControlBox(channels.size())) {
                // The box offset is a position in channels, not a channel number: with channels
                // {0, 2, 3}, offset 1 means channel 2.
                assignment.controlChambers[channels[static_cast<std::size_t>(box - positiveControlBox(0))]].push_back(
                    chamber);
            }
        }
    }
    for (const auto channel : channels) {
        if (assignment.controlChambers.count(channel) == 0) {
            assignment.channelsWithoutControl.push_back(channel);
        }
    }
    // Of three channels, one without a control still gives Incomplete, while two without drop the
    // lists.
    const auto withControl = channels.size() - assignment.channelsWithoutControl.size();
    if (withControl < 2) {
        return ControlAssignment{ControlChoice::TooFewPositiveControls, {}, {}, {}};
    }
    assignment.choice =
        assignment.channelsWithoutControl.empty() ? ControlChoice::Complete : ControlChoice::Incomplete;
    return assignment;
}

} // namespace Vostra::Gui
