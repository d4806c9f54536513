/*
 * Makes RSA keys with Crypto++ and does the server's half of the cryptography: decrypting logins
 * and checking signatures. Keys go from DER to PEM when they are generated, and from PEM back to
 * key objects each time a text is decrypted or a signature checked.
 */
#include "datastandin/TestKeys.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pssr.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <sstream>
#include <stdexcept>

namespace Vostra::TestSupport {
namespace {

std::string base64(const std::string& bytes, bool lineBreaks, int lineLength)
{
    std::string out;
    // The `true` pumps all input through in the constructor, so `out` is complete on the next
    // line. Each filter owns the one attached to it, hence the bare `new`.
    CryptoPP::StringSource source(bytes, true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), lineBreaks, lineLength));
    return out;
}

std::string fromBase64(const std::string& text)
{
    std::string out;
    // The decoder skips characters outside the Base64 alphabet, line feeds among them, and reports
    // no error for them.
    CryptoPP::StringSource source(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

// The Base64 body of the first PEM block in `pem`.
std::string pemBody(const std::string& pem)
{
    std::istringstream lines(pem);
    std::string line;
    std::string body;
    bool inside = false;
    while (std::getline(lines, line)) {
        // The label is not checked, so the caller must pass the right kind of key. Text before
        // this line is ignored, and without it the result is empty.
        if (line.rfind("-----BEGIN ", 0) == 0) {
            inside = true;
        } else if (line.rfind("-----END ", 0) == 0) {
            break;
        } else if (inside) {
            body += line;
        }
    }
    return fromBase64(body);
}

// Collects what `encode` writes into a sink, so one helper serves all four key encodings.
template <class Encode> std::string der(Encode encode)
{
    std::string bytes;
    CryptoPP::StringSink sink(bytes);
    encode(sink);
    return bytes;
}

TestKeyPair generate()
{
    CryptoPP::AutoSeededRandomPool rng;
    CryptoPP::RSA::PrivateKey privateKey;
    privateKey.GenerateRandomWithKeySize(rng, 2048);
    const CryptoPP::RSA::PublicKey publicKey(privateKey);

    TestKeyPair keys;
    using Sink = CryptoPP::BufferedTransformation;
    // DEREncodePrivateKey and DEREncodePublicKey write the bare PKCS#1 structure; DEREncode wraps
    // it with an algorithm identifier, which gives PKCS#8 and SPKI.
    keys.privateKeyPkcs1 = toPem("RSA PRIVATE KEY", der([&](Sink& sink) { privateKey.DEREncodePrivateKey(sink); }));
    keys.privateKeyPkcs8 = toPem("PRIVATE KEY", der([&](Sink& sink) { privateKey.DEREncode(sink); }));
    keys.publicKeySpki = toPem("PUBLIC KEY", der([&](Sink& sink) { publicKey.DEREncode(sink); }));
    keys.publicKeyPkcs1 = toPem("RSA PUBLIC KEY", der([&](Sink& sink) { publicKey.DEREncodePublicKey(sink); }));
    return keys;
}

CryptoPP::RSA::PrivateKey loadPrivateKey(const std::string& pem)
{
    const std::string bytes = pemBody(pem);
    CryptoPP::StringSource source(bytes, true);
    CryptoPP::RSA::PrivateKey key;
    // Reads the bare PKCS#1 structure only, so callers pass privateKeyPkcs1, not the PKCS#8 form.
    key.BERDecodePrivateKey(source, false, bytes.size());
    return key;
}

CryptoPP::RSA::PublicKey loadPublicKey(const std::string& pem)
{
    const std::string bytes = pemBody(pem);
    CryptoPP::StringSource source(bytes, true);
    CryptoPP::RSA::PublicKey key;
    // Expects SPKI, the form of publicKeySpki; other input makes it throw.
    key.BERDecode(source);
    return key;
}

} // namespace

const TestKeyPair& serverKeys()
{
    // Generated at the first call, once even when several threads ask together. The public key
    // handed out and the private key used for logins therefore belong together.
    static const TestKeyPair keys = generate();
    return keys;
}

const TestKeyPair& clientKeys()
{
    static const TestKeyPair keys = generate();
    return keys;
}

std::string toPem(const std::string& label, const std::string& der)
{
    // The encoder ends its last line with a line feed, so the END line needs none before it.
    return "-----BEGIN " + label + "-----\n" + base64(der, true, 64) + "-----END " + label + "-----\n";
}

std::string decryptBase64(const std::string& privateKeyPem, const std::string& base64Ciphertext)
{
    CryptoPP::AutoSeededRandomPool rng;
    const CryptoPP::RSAES_PKCS1v15_Decryptor decryptor(loadPrivateKey(privateKeyPem));
    std::string plain;
    // The filter throws when the ciphertext does not decrypt, which login() turns into a 400.
    CryptoPP::StringSource source(fromBase64(base64Ciphertext), true,
                                  new CryptoPP::PK_DecryptorFilter(rng, decryptor, new CryptoPP::StringSink(plain)));
    return plain;
}

bool verifySignature(const std::string& publicKeyPem, const std::string& message, const std::string& base64Signature)
{
    try {
        const CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA256>::Verifier verifier(loadPublicKey(publicKeyPem));
        const std::string signature = fromBase64(base64Signature);
        return verifier.VerifyMessage(reinterpret_cast<const CryptoPP::byte*>(message.data()), message.size(),
                                      reinterpret_cast<const CryptoPP::byte*>(signature.data()), signature.size());
    } catch (const std::exception&) {
        return false;
    }
}

std::string toBase64Url(const std::string& bytes)
{
    std::string out;
    CryptoPP::StringSource source(bytes, true, new CryptoPP::Base64URLEncoder(new CryptoPP::StringSink(out), false));
    // Strips any padding: the single byte "a" is "YQ==" in padded form and "YQ" here.
    while (!out.empty() && out.back() == '=') {
        out.pop_back();
    }
    return out;
}

} // namespace Vostra::TestSupport
