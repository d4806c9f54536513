#pragma once
// The embedded subset fonts of one document, looked up once per family, weight and slant.

#include "libpdfgenerator/PdfTypes.h"

#include <podofo/podofo.h>

#include <map>
#include <string>
#include <tuple>

namespace Vostra::LibPdfGenerator::Impl {

class FontLookup {
public:
    explicit FontLookup(PoDoFo::PdfDocument& document) : m_document(document) {}

    // The font of the style, set to the style's size. A family the system lacks, one it
    // substitutes by another, or a face PoDoFo cannot subset (no TrueType outlines) is
    // std::runtime_error "font <family> not found ".
    PoDoFo::PdfFont* font(const PdfFont& style);

private:
    PoDoFo::PdfFont* find(const std::wstring& family, bool bold, bool italic);

    PoDoFo::PdfDocument& m_document;
    std::map<std::tuple<std::wstring, bool, bool>, PoDoFo::PdfFont*> m_fonts;
};

} // namespace Vostra::LibPdfGenerator::Impl
