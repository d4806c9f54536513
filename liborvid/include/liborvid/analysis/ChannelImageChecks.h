#pragma once
// The checks that channel images pass before an analysis works on them.

#include "liborvid/analysis/ChipAllChannels.h"

#include <cstddef>
#include <filesystem>

namespace Vostra::LibOrvid::Analysis {

// Reads and decodes one channel image file: a regular file holding a TIFF or PNG image of
// 8- or 16-bit unsigned grey levels. Throws LibUtils::RuntimeError naming the file and the
// reason otherwise.
LibImageProcessing::Image readChannelImage(const std::filesystem::path& file);

// Throws LibUtils::RuntimeError naming the file and the reason when the reference channel
// has no image, or when a channel image is empty, is not one channel of grey levels in
// [0, 1], or differs in size from the reference channel's image.
void refuseUnusableChannelImages(const ChipAllChannels& chip, std::size_t referenceChannel);

} // namespace Vostra::LibOrvid::Analysis
