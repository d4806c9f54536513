/*
 * Collects the parts of a chamber through chained setters and assembles them in build(). Each
 * setter stores its value and returns the builder, so calls can be chained in any order; only the
 * two droplets() overloads affect each other, and the later one wins. build() copies the stored
 * parts, so one builder can give several equal chambers.
 */
#include "datamodelsupport/ChamberBuilder.h"

#include "liborvidqt/data/Channels.h"

#include <algorithm>

namespace Vostra::TestSupport {

using LibOrvidQt::Data::Chamber;

ChamberBuilder::ChamberBuilder(std::vector<std::size_t> channels) : m_channels(std::move(channels)) {}

ChamberBuilder& ChamberBuilder::ids(std::wstring chipId, std::wstring chamberId)
{
    m_chip_id = std::move(chipId);
    m_chamber_id = std::move(chamberId);
    return *this;
}

ChamberBuilder& ChamberBuilder::sample(std::wstring sampleName)
{
    m_sample_name = std::move(sampleName);
    return *this;
}

ChamberBuilder& ChamberBuilder::context(std::wstring context)
{
    m_context = std::move(context);
    return *this;
}

ChamberBuilder& ChamberBuilder::source(std::wstring source)
{
    m_source = std::move(source);
    return *this;
}

ChamberBuilder& ChamberBuilder::generalFlag(std::wstring flag)
{
    m_general_flag = std::move(flag);
    return *this;
}

ChamberBuilder& ChamberBuilder::position(std::uint64_t position, std::uint64_t subPosition)
{
    m_position = position;
    m_sub_position = subPosition;
    return *this;
}

ChamberBuilder& ChamberBuilder::droplets(std::size_t count)
{
    // Explicit droplets from an earlier call are dropped, because build() would otherwise append
    // the numbered ones to them.
    m_droplets.clear();
    m_droplet_count = count;
    return *this;
}

ChamberBuilder& ChamberBuilder::droplets(std::vector<LibOrvid::Droplet> droplets)
{
    // A zero count keeps build() from adding numbered droplets after the given ones.
    m_droplet_count = 0;
    m_droplets = std::move(droplets);
    return *this;
}

ChamberBuilder& ChamberBuilder::withImages()
{
    m_with_images = true;
    return *this;
}

ChamberBuilder& ChamberBuilder::details(LibOrvidQt::Data::ExperimentDetails details)
{
    m_details = std::move(details);
    return *this;
}

ChamberBuilder& ChamberBuilder::sampleTypes(std::wstring codes)
{
    m_sample_types = std::move(codes);
    return *this;
}

Chamber ChamberBuilder::build() const
{
    LibOrvidQt::Data::ChannelSamples samples;
    std::vector<QImage> images;
    const auto& codes = LibOrvidQt::sampleTypeCodes();
    for (std::size_t position = 0; position < m_channels.size(); ++position) {
        const auto channel = m_channels[position];
        LibOrvidQt::Data::ChannelSample sample;
        // Codes go by place in the channel list, not by channel id: with channels {0, 2, 4} the
        // second letter belongs to channel 2. Channels past the end of the string keep the default
        // sample type.
        if (position < m_sample_types.size()) {
            const auto code = std::find(codes.begin(), codes.end(), std::wstring(1, m_sample_types[position]));
            // The type is the index of the letter in the code table, and a letter the table lacks
            // gives 0.
            sample.sampleType = code == codes.end() ? 0 : static_cast<int>(code - codes.begin());
        }
        samples.emplace(channel, sample);
        if (m_with_images) {
            QImage image(4, 4, QImage::Format_Grayscale8);
            // The grey value tells the channels apart: channel 0 gets 10, channel 4 gets 50.
            image.fill(static_cast<int>(10 * (channel + 1)));
            images.push_back(image);
        }
    }
    std::vector<LibOrvid::Droplet> droplets = m_droplets;
    for (std::size_t number = 0; number < m_droplet_count; ++number) {
        LibOrvid::Droplet droplet;
        droplet.position = {static_cast<std::int32_t>(number), 0};
        for (const auto channel : m_channels) {
            // Droplet 7 lies at (7, 0) and reads 7 in every channel, so a test can work out each
            // value from the droplet number.
            droplet.fluorescence[channel] = number;
        }
        droplets.push_back(droplet);
    }
    Chamber chamber(m_chip_id, m_chamber_id, m_sample_name, m_context, std::move(droplets), std::move(samples), {},
                    std::move(images), m_source, LibOrvid::Analysis::ChamberQuality{m_general_flag, {}},
                    m_details);
    chamber.setPosition(m_position);
    chamber.setSubPosition(m_sub_position);
    return chamber;
}

} // namespace Vostra::TestSupport
