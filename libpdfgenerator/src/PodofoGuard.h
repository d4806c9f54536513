#pragma once
// Runs a PoDoFo call and turns what PoDoFo throws into the generator's errors: a PdfError
// becomes "Podofo exception: <code name>, <information of each call-stack entry>", any other
// standard exception passes unchanged and anything else is an "Unknown Pdf exception".

#include <podofo/podofo.h>

#include <stdexcept>
#include <string>

namespace Vostra::LibPdfGenerator::Impl {

std::string describePodofoError(const PoDoFo::PdfError& error);

template <class Operation>
decltype(auto) guarded(Operation&& operation)
{
    try {
        return operation();
    } catch (const PoDoFo::PdfError& error) {
        throw std::runtime_error(describePodofoError(error));
    } catch (const std::exception&) {
        throw;
    } catch (...) {
        throw std::runtime_error("Unknown Pdf exception");
    }
}

} // namespace Vostra::LibPdfGenerator::Impl
