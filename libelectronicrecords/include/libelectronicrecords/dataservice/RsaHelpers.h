#pragma once
// The RSA work of the Data Service client: credentials encrypted with the server's public key,
// request bodies signed with the client's private key, both handed on as Base64 text.

#include "libelectronicrecords/ServiceError.h"

#include <tl/expected.hpp>

#include <cstddef>
#include <string>

namespace Vostra::LibElectronicRecords::Impl {

// RSAES-PKCS1-v1_5 encryption of `plaintext` with the PEM public key (X.509 or PKCS#1),
// as Base64 with line feeds. Fails with "Error during cypher: " + the cause.
tl::expected<std::string, GenericError> encryptWithPublicKey(const std::string& publicKey,
                                                             const std::string& plaintext);

// RSASSA-PKCS1-v1_5 SHA-256 signature of `message` with the PEM private key (PKCS#1 or
// PKCS#8, unencrypted), as Base64 with line feeds. Fails with "Error during signing: " + the
// cause. The key text is parsed for every call.
tl::expected<std::string, GenericError> signWithPrivateKey(const std::string& privateKey, const std::string& message);

// Standard Base64 with a line feed after every 72 characters and after the last line.
std::string toBase64(const unsigned char* bytes, std::size_t size);
std::string toBase64(const std::string& bytes);

// `text` without any line feed.
std::string removeLineFeeds(std::string text);

} // namespace Vostra::LibElectronicRecords::Impl
