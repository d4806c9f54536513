#pragma once

#include <string>

namespace Vostra::LibOrvidQt::IO {

// Refuses, with RuntimeError "<what> "<text>" cannot be used in an archive entry name", a text
// that would not stay one folder or file name inside an archive: empty (unless allowed), longer
// than 64 characters, ".." or "." or containing a path separator, a drive colon, a character
// reserved in file names (< > : " | ? *) or a control character. Nothing is replaced: the
// acquisition software matches these names exactly.
void checkArchiveNameComponent(const std::wstring& text, const std::wstring& what, bool emptyAllowed);

} // namespace Vostra::LibOrvidQt::IO
