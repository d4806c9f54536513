// Electronic records as JSON: read, and every record read is written back and reads back equal.

#include "FuzzCheck.h"

#include "libelectronicrecords/RegulatoryData.h"
#include "libutils/TextConversion.h"

#include <stdexcept>

using Vostra::Fuzz::require;
using Vostra::LibElectronicRecords::RegulatoryData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::wstring text;
    try {
        text = Vostra::LibUtils::utf8ToWide(Vostra::Fuzz::inputText(data, size));
    } catch (const std::range_error&) {
        return 0; // the records are stored as wide text: bytes that are no UTF-8 never reach them
    }
    const auto records = RegulatoryData::fromJson(text);
    if (!records) {
        return 0;
    }
    const std::wstring written = records->toJson();
    const auto reread = RegulatoryData::fromJson(written);
    require(reread.has_value(), "records written back read back");
    require(*reread == *records, "records written back read back equal");
    require(reread->toJson() == written, "records written back are written again the same");
    return 0;
}
