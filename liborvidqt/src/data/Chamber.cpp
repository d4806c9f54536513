/*
 * Holds one chamber's droplets, images and sample data, builds its labels and makes text usable in
 * file names. Images are paired by position with the channels of m_channel_samples, so the keys of
 * that map decide which images can be stored.
 */
#include "liborvidqt/data/Chamber.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvidQt::Data {

namespace {

// "A-1" with context "x" gives "A-1_x"; an empty context adds no underscore.
std::wstring withContext(std::wstring text, const std::wstring& context)
{
    if (!context.empty()) {
        text += L'_';
        text += context;
    }
    return text;
}

// Stops at the shorter side: channels 1, 3 and 5 with two images give entries for 1 and 3, and
// surplus images are dropped.
template <class Image>
std::map<std::size_t, ChamberImage> imagesByChannel(const ChannelSamples& channelSamples, std::vector<Image> images)
{
    std::map<std::size_t, ChamberImage> result;
    auto image = images.begin();
    for (auto channel = channelSamples.begin(); channel != channelSamples.end() && image != images.end();
         ++channel, ++image) {
        result.emplace(channel->first, std::move(*image));
    }
    return result;
}

bool isReservedInFileNames(wchar_t character)
{
    static const std::wstring reserved = L"\\/:*?\"<>|";
    return character < 0x20 || character == 0x7f || reserved.find(character) != std::wstring::npos;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here:
// m_images reads the channelSamples parameter, so it must be declared before m_channel_samples,
// which moves from it.
Chamber::Chamber(std::wstring chipId, std::wstring chamberId, std::wstring sampleName, std::wstring chamberContext,
                 std::vector<LibOrvid::Droplet> droplets, ChannelSamples channelSamples,
                 ArtifactPositions artifacts, std::vector<QImage> images, std::wstring source,
                 LibOrvid::Analysis::ChamberQuality quality, ExperimentDetails details)
    : m_chip_id(std::move(chipId)), m_chamber_id(std::move(chamberId)), m_chamber_context(std::move(chamberContext)),
      m_droplets(std::move(droplets)), m_artifacts(std::move(artifacts)),
      m_images(imagesByChannel(channelSamples, std::move(images))), m_quality(std::move(quality)),
      m_sample_name(std::move(sampleName)), m_channel_samples(std::move(channelSamples)), m_source(std::move(source)),
      m_details(std::move(details))
{
}

std::wstring Chamber::fullId() const
{
    return withContext(m_chip_id + L'-' + m_chamber_id, m_chamber_context);
}

std::wstring Chamber::displayName() const
{
    return withContext(m_chip_id + L'-' + m_chamber_id + L'_' + m_sample_name, m_chamber_context);
}

std::wstring Chamber::sampleLabel() const
{
    return withContext(m_sample_name, m_chamber_context);
}

const QImage& Chamber::image(std::size_t channel) const
{
    const auto found = m_images.find(channel);
    VEXOR_EXPECTS(found != m_images.end());
    return found->second.image();
}

// Replaces the whole set: a channel beyond the end of the new list has no image afterwards, and
// image() must not be called for it.
void Chamber::setImages(std::vector<ChamberImage> images)
{
    m_images = imagesByChannel(m_channel_samples, std::move(images));
}

// Changes a value but never adds a key, which keeps the pairing of images with channels stable.
void Chamber::setChannelSample(std::size_t channel, ChannelSample sample)
{
    const auto found = m_channel_samples.find(channel);
    VEXOR_EXPECTS(found != m_channel_samples.end());
    found->second = std::move(sample);
}

// Characters are replaced one for one after the cut, so the length limit holds. Dots are replaced
// only at the start: "..a:b.c" becomes "__a_b.c".
std::wstring fileNameComponent(const std::wstring& text)
{
    std::wstring result = text.substr(0, fileNameComponentMaxLength);
    bool leading = true;
    for (auto& character : result) {
        leading = leading && character == L'.';
        if (leading || isReservedInFileNames(character)) {
            character = L'_';
        }
    }
    return result;
}

} // namespace Vostra::LibOrvidQt::Data
