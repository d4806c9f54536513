#pragma once

#include "liborvidqt/data/Chamber.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vostra::TestSupport {

// Builds test chambers: chip "C1", chamber "A1", sample "S1", no context, no droplets,
// general flag "Green", one default sample per channel, no images unless asked.
class ChamberBuilder {
public:
    explicit ChamberBuilder(std::vector<std::size_t> channels = {0, 1, 2, 3, 4, 5});

    ChamberBuilder& ids(std::wstring chipId, std::wstring chamberId);
    ChamberBuilder& sample(std::wstring sampleName);
    ChamberBuilder& context(std::wstring context);
    ChamberBuilder& source(std::wstring source);
    ChamberBuilder& generalFlag(std::wstring flag);
    ChamberBuilder& position(std::uint64_t position, std::uint64_t subPosition = 0);
    // The sample type of each channel, one code letter per channel in ascending order
    // ("U", "N", "P" or "S"; L"PNN": positive control of the first of three channels).
    ChamberBuilder& sampleTypes(std::wstring codes);
    // `count` droplets whose fluorescence in every channel is the droplet number.
    ChamberBuilder& droplets(std::size_t count);
    // The given droplets instead.
    ChamberBuilder& droplets(std::vector<LibOrvid::Droplet> droplets);
    // One 4 x 4 image per channel, filled with the grey level 10 x (channel + 1).
    ChamberBuilder& withImages();
    // The reader's details (empty unless given).
    ChamberBuilder& details(LibOrvidQt::Data::ExperimentDetails details);

    LibOrvidQt::Data::Chamber build() const;

private:
    std::vector<std::size_t> m_channels;
    std::wstring m_chip_id = L"C1";
    std::wstring m_chamber_id = L"A1";
    std::wstring m_sample_name = L"S1";
    std::wstring m_context;
    std::wstring m_source;
    std::wstring m_general_flag = L"Green";
    std::uint64_t m_position = 0;
    std::uint64_t m_sub_position = 0;
    std::wstring m_sample_types;
    std::size_t m_droplet_count = 0;
    std::vector<LibOrvid::Droplet> m_droplets;
    bool m_with_images = false;
    LibOrvidQt::Data::ExperimentDetails m_details;
};

} // namespace Vostra::TestSupport
