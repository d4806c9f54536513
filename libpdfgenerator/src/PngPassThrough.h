#pragma once
// The compressed rows of a PNG file that a PDF image can take unchanged: 8-bit grey or RGB, not
// interlaced, without transparency. PDF's Flate filter with the PNG predictors reads them as
// they are, so such a picture is neither decoded nor compressed again.

#include <optional>
#include <string>
#include <string_view>

namespace Vostra::LibPdfGenerator::Impl {

struct PngRows {
    unsigned width = 0;
    unsigned height = 0;
    int colours = 0; // 1 grey, 3 RGB
    std::string deflatedRows;
};

// Nothing for anything else (other PNG forms, damaged chunks, another format): the caller then
// hands the file to PoDoFo's own readers.
std::optional<PngRows> passThroughPngRows(std::string_view file_bytes);

} // namespace Vostra::LibPdfGenerator::Impl
