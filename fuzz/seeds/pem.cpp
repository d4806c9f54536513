// Seeds of the PEM reader: blocks of the kinds the client reads (public and private RSA keys),
// an old-style block with headers, text around a block and broken blocks.

#include "SeedFolder.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

namespace {

std::string block(const std::string& label, const std::string& headers, const std::string& der)
{
    std::string body;
    CryptoPP::StringSource(der, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(body), true, 64));
    return "-----BEGIN " + label + "-----\n" + headers + body + "-----END " + label + "-----\n";
}

// DER-like bytes: a sequence header and a run of all byte values.
std::string derBytes(std::size_t size)
{
    std::string bytes = "\x30\x82";
    for (std::size_t i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>(i * 7 + 3));
    }
    return bytes;
}

} // namespace

VEXOR_FUZZ_SEEDS(pem)
{
    seeds.add("public-key.pem", block("PUBLIC KEY", "", derBytes(150)));
    seeds.add("rsa-private-key.pem", block("RSA PRIVATE KEY", "", derBytes(300)));
    seeds.add("encrypted.pem", block("RSA PRIVATE KEY", "Proc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00FF\n\n",
                                     derBytes(40)));
    seeds.add("around.pem", "key of the client\r\n" + block("PUBLIC KEY", "", derBytes(10)) + "trailer\n");
    seeds.add("unterminated.pem", "-----BEGIN PUBLIC KEY-----\nAAAA\n");
    seeds.add("wrong-end.pem", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
}
