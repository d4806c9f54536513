#pragma once

#include "liborvid/analysis/DataModelDroplet.h"
#include "liborvid/analysis/QualityReport.h"
#include "liborvidqt/data/ChamberImage.h"
#include "liborvidqt/data/ChannelSample.h"
#include "liborvidqt/data/ExperimentDetails.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

// Image positions of the objects the analysis rejected.
using ArtifactPositions = std::vector<std::pair<std::int64_t, std::int64_t>>;
using ChannelSamples = std::map<std::size_t, ChannelSample>;

// The user's verdict on a chamber's sample, stored as its number.
enum class ChamberValidity : int { Undefined = 0, Valid = 1, Invalid = 2 };

// One chamber of an analysed experiment: its identity texts, droplets and artifacts, one
// image per channel, its quality record, the sample per channel, the archive it came from,
// the reader's details, its place in the experiment table and the user's verdict.
// Chambers are moved, never copied.
class Chamber {
public:
    // `images` are given in ascending order of the channel ids of `channelSamples`: the i-th
    // channel gets the i-th image. Channels beyond the end of the vector have no image.
    Chamber(std::wstring chipId, std::wstring chamberId, std::wstring sampleName, std::wstring chamberContext,
            std::vector<LibOrvid::Droplet> droplets, ChannelSamples channelSamples, ArtifactPositions artifacts,
            std::vector<QImage> images, std::wstring source, LibOrvid::Analysis::ChamberQuality quality,
            ExperimentDetails details);
    Chamber(Chamber&&) = default;
    Chamber& operator=(Chamber&&) = default;
    Chamber(const Chamber&) = delete;
    Chamber& operator=(const Chamber&) = delete;

    // Chip id "-" chamber id, then "_" and the context when there is one: the identity of
    // the chamber across experiments.
    std::wstring fullId() const;
    // Chip id "-" chamber id "_" sample name, then "_" and the context when there is one.
    std::wstring displayName() const;
    // The sample name, then "_" and the context when there is one.
    std::wstring sampleLabel() const;

    const std::wstring& chipId() const { return m_chip_id; }
    const std::wstring& chamberId() const { return m_chamber_id; }
    const std::wstring& chamberContext() const { return m_chamber_context; }
    void setChamberContext(std::wstring context) { m_chamber_context = std::move(context); }
    const std::wstring& sampleName() const { return m_sample_name; }
    void setSampleName(std::wstring name) { m_sample_name = std::move(name); }

    const std::vector<LibOrvid::Droplet>& droplets() const { return m_droplets; }
    std::size_t dropletCount() const { return m_droplets.size(); }
    const ArtifactPositions& artifacts() const { return m_artifacts; }

    bool hasImage(std::size_t channel) const { return m_images.count(channel) != 0; }
    // The image of a channel that has one (contract); an image read from an experiment file
    // is decoded on the first call.
    const QImage& image(std::size_t channel) const;
    const std::map<std::size_t, ChamberImage>& images() const { return m_images; }
    // Replaces the images, given as to the constructor.
    void setImages(std::vector<ChamberImage> images);

    const LibOrvid::Analysis::ChamberQuality& quality() const { return m_quality; }

    const ChannelSamples& channelSamples() const { return m_channel_samples; }
    // Replaces the sample of a channel the chamber has (contract): the channel ids stay those
    // of the experiment.
    void setChannelSample(std::size_t channel, ChannelSample sample);

    const std::wstring& source() const { return m_source; }
    void setSource(std::wstring source) { m_source = std::move(source); }

    const ExperimentDetails& details() const { return m_details; }
    void setChipPositionNo(std::uint64_t chipPosition) { m_details.chipPositionNo = chipPosition; }

    // The top-level row of the experiment table that shows the chamber or its pooling.
    std::uint64_t position() const { return m_position; }
    void setPosition(std::uint64_t position) { m_position = position; }
    // The chamber's place inside its pooling, 0 for an unpooled chamber.
    std::uint64_t subPosition() const { return m_sub_position; }
    void setSubPosition(std::uint64_t subPosition) { m_sub_position = subPosition; }

    int validity() const { return m_validity; }
    void setValidity(int validity) { m_validity = validity; }

private:
    std::wstring m_chip_id;
    std::wstring m_chamber_id;
    std::wstring m_chamber_context;
    std::vector<LibOrvid::Droplet> m_droplets;
    ArtifactPositions m_artifacts;
    std::map<std::size_t, ChamberImage> m_images;
    LibOrvid::Analysis::ChamberQuality m_quality;
    std::wstring m_sample_name;
    ChannelSamples m_channel_samples;
    std::wstring m_source;
    ExperimentDetails m_details;
    std::uint64_t m_position = 0;
    std::uint64_t m_sub_position = 0;
    int m_validity = static_cast<int>(ChamberValidity::Undefined);
};

// `text` made safe as one component of a file name: path separators, the characters
// \ / : * ? " < > |, control characters and leading dots become "_", and the result is cut
// to fileNameComponentMaxLength characters. Every file name built from chamber, chip,
// sample or experiment names goes through it.
std::wstring fileNameComponent(const std::wstring& text);
constexpr std::size_t fileNameComponentMaxLength = 120;

} // namespace Vostra::LibOrvidQt::Data
