#pragma once

#include <string>

namespace Vostra::LibUtils {

// Tells, from the file's name alone and without opening it, whether a path names a regular
// file. Opening a FIFO waits for a writer and reading a device may never end, so every reader
// of outside files asks this before it opens one. Symbolic links are followed.

// True when `path` (wide text) names an existing regular file or a link to one.
bool isRegularFile(const std::wstring& path);

// True when `path` names something that exists and is not a regular file: a folder, a FIFO,
// a socket or a device. A missing or unreachable path gives false: opening it reports that.
bool namesNonRegularFile(const std::wstring& path);

// RuntimeError "Unable to open file <path>: not a regular file" when namesNonRegularFile(path).
void refuseNonRegularFile(const std::wstring& path);

} // namespace Vostra::LibUtils
