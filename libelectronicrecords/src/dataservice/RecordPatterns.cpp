/*
 * Decides which texts count as record uids and checksums, by length and character set; both checks
 * refuse empty text.
 */
#include "libelectronicrecords/dataservice/RecordPatterns.h"

#include <algorithm>

namespace Vostra::LibElectronicRecords::Impl {
namespace {

// Compares plain ranges, so the result does not depend on the locale and accented letters are
// refused.
bool isAsciiLetterOrDigit(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

bool isLowerHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
}

} // namespace

bool isRecordUid(const std::wstring& uid)
{
    return !uid.empty() && uid.size() <= 128 && std::all_of(uid.begin(), uid.end(), [](wchar_t c) {
        return isAsciiLetterOrDigit(c) || c == L'-' || c == L'_';
    });
}

bool isChecksum(const std::wstring& checksum)
{
    return checksum.size() == 32 && std::all_of(checksum.begin(), checksum.end(), isLowerHexDigit);
}

} // namespace Vostra::LibElectronicRecords::Impl
