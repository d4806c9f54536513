#include "RecordsRefusal.h"

#include "libutils/BoundedJson.h"
#include "libutils/TextConversion.h"

#include <QString>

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
        // The parser's message quotes the bytes it stopped at, which need not be whole UTF-8
        // characters: a strict conversion would throw from here.
        return QString::fromUtf8(parseError.what()).toStdWString();
    }
    return L"unreadable electronic records";
}

} // namespace Vostra::LibOrvidQt::IO
