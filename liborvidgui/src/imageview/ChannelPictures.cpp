/*
 * Keeps one picture per channel and produces its contrast-adjusted form on request. setPictures()
 * replaces the pictures as a set, while adjustments sit in a map of their own and so outlast the
 * pictures. Histogram and automatic levels are computed on first use and stored beside the
 * picture, so they vanish with it.
 */
#include "liborvidgui/imageview/ChannelPictures.h"

namespace Vostra::LibOrvidGui {
namespace {

// Grey pictures keep only their grey plane: a quarter of the memory, and the form on which
// the lookup tables work without copying pixels.
QImage storedForm(const QImage& picture)
{
    if (!picture.isNull() && picture.format() != QImage::Format_Grayscale8 && picture.isGrayscale()) {
        return greyLevels(picture);
    }
    return picture;
}

} // namespace

void ChannelPictures::setPictures(const std::map<std::size_t, QImage>& pictures)
{
    m_pictures.clear();
    for (const auto& [channel, picture] : pictures) {
        m_pictures[channel].source = storedForm(picture);
        // Keeps an adjustment already made for the channel; only a new channel gets the default.
        m_adjustments.try_emplace(channel);
    }
}

bool ChannelPictures::isEmpty() const
{
    return m_pictures.empty();
}

bool ChannelPictures::contains(std::size_t channel) const
{
    return m_pictures.count(channel) != 0;
}

std::size_t ChannelPictures::firstChannel() const
{
    // An empty set also gives 0, so isEmpty() is needed to tell it from a channel 0.
    return m_pictures.empty() ? 0 : m_pictures.begin()->first;
}

const QImage& ChannelPictures::source(std::size_t channel) const
{
    // Gives unknown channels something to refer to. A reference to a stored picture lasts only
    // until the next setPictures().
    static const QImage none;
    const auto found = m_pictures.find(channel);
    return found == m_pictures.end() ? none : found->second.source;
}

const Histogram& ChannelPictures::histogram(std::size_t channel) const
{
    static const Histogram empty(256, 0.0F);
    const auto found = m_pictures.find(channel);
    if (found == m_pictures.end()) {
        return empty;
    }
    const Picture& picture = found->second;
    // This fills a cache from a const method, so concurrent readers need a lock of their own.
    if (!picture.histogram) {
        picture.histogram = normalizedHistogram(picture.source);
    }
    return *picture.histogram;
}

AutoLevels ChannelPictures::autoLevels(std::size_t channel) const
{
    const auto found = m_pictures.find(channel);
    if (found == m_pictures.end()) {
        return AutoLevels{};
    }
    const Picture& picture = found->second;
    if (!picture.levels) {
        // Going through histogram() means the pixels are counted once for both caches. The
        // qualified name reaches the free function, which this method's name hides.
        picture.levels = LibOrvidGui::autoLevels(histogram(channel));
    }
    return *picture.levels;
}

std::optional<ChannelAdjustment> ChannelPictures::adjustment(std::size_t channel) const
{
    const auto found = m_adjustments.find(channel);
    if (found == m_adjustments.end()) {
        return std::nullopt;
    }
    return found->second;
}

void ChannelPictures::setAdjustment(std::size_t channel, const ChannelAdjustment& adjustment)
{
    m_adjustments[channel] = adjustment;
}

QImage ChannelPictures::adjustedPicture(std::size_t channel)
{
    const QImage& picture = source(channel);
    const auto found = m_adjustments.find(channel);
    if (found == m_adjustments.end()) {
        return picture;
    }
    ChannelAdjustment& adjustment = found->second;
    switch (adjustment.state) {
    case ImageContrastState::Original:
        return picture;
    case ImageContrastState::Auto: {
        // Leaves before the stored contrast and brightness are overwritten with values from no
        // picture.
        if (picture.isNull()) {
            return picture;
        }
        AutoAdjustment automatic = autoAdjustment(picture, autoLevels(channel));
        // Stored so that a later change to Custom starts from the values now on show.
        adjustment.contrast = automatic.contrast;
        adjustment.brightness = automatic.brightness;
        return automatic.image;
    }
    case ImageContrastState::Custom:
        break;
    }
    return adjustContrastBrightness(picture, adjustment.contrast, adjustment.brightness);
}

} // namespace Vostra::LibOrvidGui
