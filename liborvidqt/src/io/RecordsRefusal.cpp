#include "RecordsRefusal.h"

#include "libutils/BoundedJson.h"
#include "libutils/TextConversion.h"

#include <exception>

namespace Vostra::LibOrvidQt::IO {

std::wstring recordsRefusalCause(const std::wstring& text, const LibElectronicRecords::GenericError& error)
{
    if (!error.message.empty()) {
        return error.message;
    }
    try {
        LibUtils::parseBoundedJson(LibUtils::wideToUtf8(text));
    } catch (const std::exception& parseError) {
        return LibUtils::utf8ToWide(parseError.what());
    }
    return L"unreadable electronic records";
}

} // namespace Vostra::LibOrvidQt::IO
