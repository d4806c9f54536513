/*
 * Translates the generator's own alignments, colours and texts into PoDoFo's types, and a colour
 * text back into PdfRgbColor. The functions hold no state.
 */
#include "libpdfgenerator/PodofoConversions.h"

#include "EnumError.h"

#include "libutils/TextConversion.h"

namespace Vostra::LibPdfGenerator {

// The switch has no default, so the compiler can warn when an enumerator is added; the throw after
// it catches values cast from outside the enumeration.
PoDoFo::EPdfAlignment toPdfAlignment(PdfAlignment alignment)
{
    switch (alignment) {
    case PdfAlignment::Left:
        return PoDoFo::ePdfAlignment_Left;
    case PdfAlignment::Center:
        return PoDoFo::ePdfAlignment_Center;
    case PdfAlignment::Right:
        return PoDoFo::ePdfAlignment_Right;
    }
    throwUnknownEnumValue();
}

PoDoFo::EPdfVerticalAlignment toPdfVerticalAlignment(PdfVerticalAlignment alignment)
{
    switch (alignment) {
    case PdfVerticalAlignment::Top:
        return PoDoFo::ePdfVerticalAlignment_Top;
    case PdfVerticalAlignment::Center:
        return PoDoFo::ePdfVerticalAlignment_Center;
    case PdfVerticalAlignment::Bottom:
        return PoDoFo::ePdfVerticalAlignment_Bottom;
    }
    throwUnknownEnumValue();
}

PoDoFo::PdfColor toPdfColor(const PdfRgbColor& colour)
{
    return PoDoFo::PdfColor(colour.red, colour.green, colour.blue);
}

// Goes through UTF-8 and passes the length in bytes, not characters: "é" counts as 2.
PoDoFo::PdfString toPdfString(const std::wstring& text)
{
    const std::string utf8 = LibUtils::wideToUtf8(text);
    return PoDoFo::PdfString(reinterpret_cast<const PoDoFo::pdf_utf8*>(utf8.c_str()),
                             static_cast<PoDoFo::pdf_long>(utf8.size()));
}

// PoDoFo does the parsing, and a text it cannot read leaves here as its PdfError.
PdfRgbColor colorFromText(const std::string& text)
{
    const PoDoFo::PdfColor colour = PoDoFo::PdfColor::FromString(text.c_str());
    return {colour.GetRed(), colour.GetGreen(), colour.GetBlue()};
}

} // namespace Vostra::LibPdfGenerator
