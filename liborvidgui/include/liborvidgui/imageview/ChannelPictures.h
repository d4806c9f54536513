#pragma once

#include "liborvidgui/imageview/ImageAdjustment.h"
#include "liborvidgui/imageview/ImageContrastState.h"

#include <QImage>

#include <cstddef>
#include <map>
#include <optional>

namespace Vostra::LibOrvidGui {

// The contrast and brightness of one channel and how they were chosen.
struct ChannelAdjustment {
    ImageContrastState state = ImageContrastState::Original;
    double contrast = 1.0;
    double brightness = 0.0;
};

// The pictures of one chamber, one per channel, with each channel's adjustment.
//
// Grey pictures are kept as their 8-bit grey plane; a channel's histogram and automatic
// levels are computed once per picture and kept with it. Adjustments outlive the pictures:
// a channel keeps its adjustment across chambers, and only a channel seen for the first
// time starts unchanged.
class ChannelPictures {
public:
    // Replaces the pictures of every channel (an empty map only removes them).
    void setPictures(const std::map<std::size_t, QImage>& pictures);

    bool isEmpty() const;
    bool contains(std::size_t channel) const;
    // The smallest channel with a picture; 0 when there is none.
    std::size_t firstChannel() const;
    // The picture as delivered (grey pictures as their grey plane); a null image when the
    // channel has none.
    const QImage& source(std::size_t channel) const;
    // The normalised histogram of the channel's picture (all bins 0 without a picture).
    const Histogram& histogram(std::size_t channel) const;
    AutoLevels autoLevels(std::size_t channel) const;

    // The channel's adjustment; none for a channel never delivered.
    std::optional<ChannelAdjustment> adjustment(std::size_t channel) const;
    void setAdjustment(std::size_t channel, const ChannelAdjustment& adjustment);

    // The channel's picture as its adjustment shows it. In state Auto the automatic
    // adjustment is computed from the picture and its contrast and brightness are stored.
    QImage adjustedPicture(std::size_t channel);

private:
    struct Picture {
        QImage source;
        mutable std::optional<Histogram> histogram;
        mutable std::optional<AutoLevels> levels;
    };

    std::map<std::size_t, Picture> m_pictures;
    std::map<std::size_t, ChannelAdjustment> m_adjustments;
};

} // namespace Vostra::LibOrvidGui
