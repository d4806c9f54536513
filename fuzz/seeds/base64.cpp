// Seeds of the Base64 readers: encodings of 0 to 5 bytes in both alphabets, padded and not,
// and a PEM-style body with line breaks.

#include "SeedFolder.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

namespace {

template <class Encoder, class... Options> std::string encoded(const std::string& bytes, Options... options)
{
    std::string text;
    CryptoPP::StringSource(bytes, true, new Encoder(new CryptoPP::StringSink(text), options...));
    return text;
}

} // namespace

VEXOR_FUZZ_SEEDS(base64)
{
    const std::string bytes = "\xfb\xff\x3e\x00\x7f";
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const std::string part = bytes.substr(0, length);
        const std::string suffix = std::to_string(length);
        seeds.add("standard-" + suffix, encoded<CryptoPP::Base64Encoder>(part, false));
        seeds.add("url-" + suffix, encoded<CryptoPP::Base64URLEncoder>(part, false));
    }
    seeds.add("lines", encoded<CryptoPP::Base64Encoder>(std::string(100, '\xa5'), true, 16));
}
