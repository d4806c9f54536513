// Access tokens: the claims of a token in compact form.

#include "FuzzCheck.h"

#include "libelectronicrecords/dataservice/TokenClaims.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const nlohmann::json claims = Vostra::LibElectronicRecords::Impl::decodeTokenClaims(
            Vostra::Fuzz::inputText(data, size));
        Vostra::Fuzz::require(claims.is_object(), "the claims are a JSON object");
    } catch (const std::exception&) {
        // Every token that cannot be read is refused with an exception.
    }
    return 0;
}
