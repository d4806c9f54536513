#pragma once

#include <podofo/podofo.h>

#include <functional>
#include <string>

namespace Vostra::LibPdfGenerator::Impl {

// Lets `write` fill a temporary file beside `path` through a PoDoFo output device and renames the
// file over `path` once it is all on disk. On any failure, the writer's own exceptions included,
// the temporary file is removed and a file already at `path` stays as it was; a failed write or
// sync is std::runtime_error "Unable to write into <path>: <system's cause>".
void writeCompleteFile(const std::string& path, const std::function<void(PoDoFo::PdfOutputDevice&)>& write);

} // namespace Vostra::LibPdfGenerator::Impl
