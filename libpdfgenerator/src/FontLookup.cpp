/*
 * Finds the fonts a document draws with and keeps them in m_fonts. FontLookup::font asks find for
 * the PoDoFo font of a family, weight and slant, then sets the size on it. Size is not part of the
 * key, so styles that differ only in size share one PoDoFo object, which carries the size asked
 * for last.
 */
#include "FontLookup.h"

#include "libutils/TextConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Vostra::LibPdfGenerator::Impl {

namespace {

std::string withoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// PoDoFo subsets TrueType outlines only: a CFF face ("OTTO") would fail when the document is
// written, long after the style was chosen.
bool hasTrueTypeOutlines(const PoDoFo::PdfFontMetrics& metrics)
{
    // The length is checked before the four-byte compares below, so shorter font data is refused
    // instead of read past its end.
    const char* data = metrics.GetFontData();
    if (data == nullptr || metrics.GetFontDataLen() < 4) {
        return false;
    }
    static constexpr char trueTypeVersion[4] = {0, 1, 0, 0};
    return std::memcmp(data, trueTypeVersion, 4) == 0 || std::memcmp(data, "true", 4) == 0 ||
           std::memcmp(data, "ttcf", 4) == 0;
}

} // namespace

PoDoFo::PdfFont* FontLookup::font(const PdfFont& style)
{
    PoDoFo::PdfFont* found = find(style.family, style.bold, style.italic);
    const auto size = static_cast<float>(style.size);
    // The negated comparison also refuses NaN, for which every comparison is false, as well as
    // sizes that a float cannot hold closely enough.
    if (!(std::abs(static_cast<double>(size) - style.size) <= 1e-6)) {
        throw std::runtime_error("font size out of range: " + std::to_string(style.size));
    }
    found->SetFontSize(size);
    return found;
}

PoDoFo::PdfFont* FontLookup::find(const std::wstring& family, bool bold, bool italic)
{
    const auto key = std::make_tuple(family, bold, italic);
    if (const auto known = m_fonts.find(key); known != m_fonts.end()) {
        return known->second;
    }
    const std::string utf8 = LibUtils::wideToUtf8(family);
    PoDoFo::PdfFont* created = nullptr;
    try {
        created = m_document.CreateFontSubset(utf8.c_str(), bold, italic, false,
                                              PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance());
    } catch (const PoDoFo::PdfError&) {
        created = nullptr;
    }
    const PoDoFo::PdfFontMetrics* metrics = created != nullptr ? created->GetFontMetrics() : nullptr;
    const char* postscriptName = metrics != nullptr ? metrics->GetFontname() : nullptr;
    // PoDoFo may hand back a substitute, so the PostScript name must begin with the family without
    // its spaces: "Liberation Sans" accepts LiberationSans-Bold. Throwing before emplace keeps
    // failures out of the map, and a later call searches again.
    if (metrics == nullptr || postscriptName == nullptr ||
        std::string(postscriptName).rfind(withoutSpaces(utf8), 0) != 0 || !hasTrueTypeOutlines(*metrics)) {
        throw std::runtime_error("font " + utf8 + " not found ");
    }
    m_fonts.emplace(key, created);
    return created;
}

} // namespace Vostra::LibPdfGenerator::Impl
