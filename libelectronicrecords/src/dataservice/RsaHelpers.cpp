/*
 * Encrypts with an RSA public key and signs with an RSA private key, giving both results as base64
 * text. Exceptions from loading a key or from Crypto++ become error values whose prefix names the
 * failed operation. The base64 text has line breaks, which removeLineFeeds takes out where a
 * single line is needed.
 */
#include "libelectronicrecords/dataservice/RsaHelpers.h"

#include "dataservice/RsaKeys.h"
#include "libutils/TextConversion.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/osrng.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <algorithm>

namespace Vostra::LibElectronicRecords::Impl {
namespace {

const CryptoPP::byte* bytesOf(const std::string& text)
{
    return reinterpret_cast<const CryptoPP::byte*>(text.data());
}

tl::unexpected<GenericError> failure(const std::wstring& prefix, const std::exception& cause)
{
    return tl::unexpected(GenericError(prefix + LibUtils::utf8ToWide(cause.what())));
}

} // namespace

tl::expected<std::string, GenericError> encryptWithPublicKey(const std::string& publicKey, const std::string& plaintext)
{
    try {
        CryptoPP::AutoSeededRandomPool random;
        const CryptoPP::RSAES_PKCS1v15_Encryptor encryptor(loadRsaPublicKey(publicKey));
        // PKCS #1 v1.5 padding takes at least 11 bytes, so a 2048-bit key with its 256-byte blocks
        // accepts at most 245 bytes of plaintext. Longer input makes Encrypt throw, which ends as
        // the error value below.
        CryptoPP::SecByteBlock ciphertext(encryptor.CiphertextLength(plaintext.size()));
        encryptor.Encrypt(random, bytesOf(plaintext), plaintext.size(), ciphertext);
        return toBase64(ciphertext.data(), ciphertext.size());
    } catch (const std::exception& cause) {
        return failure(L"Error during cypher: ", cause);
    }
}

tl::expected<std::string, GenericError> signWithPrivateKey(const std::string& privateKey, const std::string& message)
{
    try {
        CryptoPP::AutoSeededRandomPool random;
        const CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA256>::Signer signer(loadRsaPrivateKey(privateKey));
        CryptoPP::SecByteBlock signature(signer.SignatureLength());
        const std::size_t length = signer.SignMessage(random, bytesOf(message), message.size(), signature);
        return toBase64(signature.data(), length);
    } catch (const std::exception& cause) {
        return failure(L"Error during signing: ", cause);
    }
}

std::string toBase64(const unsigned char* bytes, std::size_t size)
{
    std::string text;
    // The source owns the encoder and the sink and runs them within its constructor, so text is
    // complete on return. 256 bytes give 344 characters: four lines of 72 and one of 56, each
    // ended by a line feed.
    CryptoPP::ArraySource source(bytes, size, true,
                                 new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), true, 72));
    return text;
}

std::string toBase64(const std::string& bytes)
{
    return toBase64(bytesOf(bytes), bytes.size());
}

std::string removeLineFeeds(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

} // namespace Vostra::LibElectronicRecords::Impl
