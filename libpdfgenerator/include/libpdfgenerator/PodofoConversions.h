#pragma once
// The generator's types as PoDoFo takes them.

#include "libpdfgenerator/PdfTypes.h"

#include <podofo/podofo.h>

#include <string>

namespace Vostra::LibPdfGenerator {

// Both throw std::runtime_error for a value outside the enumeration.
PoDoFo::EPdfAlignment toPdfAlignment(PdfAlignment alignment);
PoDoFo::EPdfVerticalAlignment toPdfVerticalAlignment(PdfVerticalAlignment alignment);

PoDoFo::PdfColor toPdfColor(const PdfRgbColor& colour);
// The text as a PoDoFo string made from its UTF-8 form.
PoDoFo::PdfString toPdfString(const std::wstring& text);

} // namespace Vostra::LibPdfGenerator
