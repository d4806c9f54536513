#pragma once
// The forms a record uid and a file checksum must have before they go into a request.

#include <string>

namespace Vostra::LibElectronicRecords::Impl {

// Letters, digits, "-" and "_", 1 to 128 characters.
bool isRecordUid(const std::wstring& uid);

// 32 lower-case hexadecimal digits (an MD5 digest).
bool isChecksum(const std::wstring& checksum);

} // namespace Vostra::LibElectronicRecords::Impl
