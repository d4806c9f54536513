// PNG files handed to the PDF generator: the chunk walk that keeps the compressed rows of
// 8-bit grey and RGB pictures.

#include "FuzzCheck.h"

#include "PngPassThrough.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = Vostra::Fuzz::inputText(data, size);
    const auto rows = Vostra::LibPdfGenerator::Impl::passThroughPngRows(bytes);
    if (rows) {
        Vostra::Fuzz::require(rows->width > 0 && rows->height > 0, "a picture has rows and columns");
        Vostra::Fuzz::require(rows->colours == 1 || rows->colours == 3, "grey or RGB");
        Vostra::Fuzz::require(!rows->deflatedRows.empty() && rows->deflatedRows.size() < size,
                              "the rows are a part of the file");
    }
    return 0;
}
