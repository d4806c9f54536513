#pragma once

#include <tl/expected.hpp>

#include <QByteArray>

#include <cstdint>
#include <string>

class QIODevice;

namespace Vostra::LibOrvidQt::IO {

// Checksums of experiment files: the MD5 digest as 32 lower-case hexadecimal characters,
// the form the file service registers.

// Every byte of `device` (open; a closed device ends the process), read from its start.
tl::expected<std::wstring, std::wstring> deviceChecksum(QIODevice& device);

// Every byte of an existing file; "Error while reading <path>: <reason>" otherwise.
tl::expected<std::wstring, std::wstring> fileChecksum(const std::wstring& path);

// The bytes held in memory: for a file read once, hashed and parsed from the same buffer.
std::wstring bufferChecksum(const QByteArray& bytes);
// The same for bytes of any size.
std::wstring bufferChecksum(const char* data, std::int64_t size);

} // namespace Vostra::LibOrvidQt::IO
