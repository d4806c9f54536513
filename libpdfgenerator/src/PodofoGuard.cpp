/*
 * Builds the one text that guarded throws for a PdfError, from the error's code name and its call
 * stack.
 */
#include "PodofoGuard.h"

#include "libutils/TextConversion.h"

namespace Vostra::LibPdfGenerator::Impl {

std::string describePodofoError(const PoDoFo::PdfError& error)
{
    std::string text = "Podofo exception: ";
    const char* name = PoDoFo::PdfError::ErrorName(error.GetError());
    text += name != nullptr ? name : "";
    text += ", ";
    bool first = true;
    for (const PoDoFo::PdfErrorInfo& entry : error.GetCallstack()) {
        if (!first) {
            // Entries after the first go on indented lines of their own; an error with an empty
            // call stack ends after the comma and space.
            text += "\n\t";
        }
        first = false;
        text += entry.GetInformation();
        try {
            text += LibUtils::wideToUtf8(entry.GetInformationW());
        } catch (const std::range_error&) {
            // A wide text without a UTF-8 form adds nothing to the description.
        }
    }
    return text;
}

} // namespace Vostra::LibPdfGenerator::Impl
