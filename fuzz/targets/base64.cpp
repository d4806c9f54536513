// Base64 and Base64url text: whatever the project's decoders accept decodes to the same
// bytes as Crypto++'s decoders give.

#include "FuzzCheck.h"

#include "libelectronicrecords/dataservice/Base64.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <stdexcept>

using namespace Vostra::LibElectronicRecords::Impl;

namespace {

template <class Decoder> std::string decodedBy(const std::string& text)
{
    std::string bytes;
    // With `true` the source pumps the whole text through inside its constructor, so `bytes` is
    // complete on the next line. The source owns the decoder and the decoder owns the sink, hence
    // the bare `new`; the sink only refers to `bytes`.
    CryptoPP::StringSource(text, true, new Decoder(new CryptoPP::StringSink(bytes)));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = Vostra::Fuzz::inputText(data, size);
    try {
        Vostra::Fuzz::require(decodeBase64(text) == decodedBy<CryptoPP::Base64Decoder>(text),
                              "Base64 text decodes as Crypto++ decodes it");
    } catch (const std::runtime_error&) {
    }
    // A separate try, so that text refused as Base64 is still tried as Base64url.
    try {
        Vostra::Fuzz::require(decodeBase64Url(text) == decodedBy<CryptoPP::Base64URLDecoder>(text),
                              "Base64url text decodes as Crypto++ decodes it");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
