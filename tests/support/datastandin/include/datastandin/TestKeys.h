#pragma once
// RSA keys made when a test program first asks for them; no key is stored anywhere.

#include <string>

namespace Vostra::TestSupport {

// One 2048-bit RSA key pair written in the PEM forms that the client must read.
struct TestKeyPair {
    std::string privateKeyPkcs1; // "RSA PRIVATE KEY"
    std::string privateKeyPkcs8; // "PRIVATE KEY"
    std::string publicKeySpki;   // "PUBLIC KEY"
    std::string publicKeyPkcs1;  // "RSA PUBLIC KEY"
};

// Two different pairs, each generated once per test program: the server's and the client's.
const TestKeyPair& serverKeys();
const TestKeyPair& clientKeys();

// Writes DER bytes as a PEM block with the given label (64 characters a line).
std::string toPem(const std::string& label, const std::string& der);

// RSAES-PKCS1-v1_5 decryption of Base64 text (line feeds allowed) with a PKCS#1 PEM private key.
// Throws on any failure.
std::string decryptBase64(const std::string& privateKeyPem, const std::string& base64Ciphertext);

// True when `base64Signature` is an RSASSA-PKCS1-v1_5 SHA-256 signature of `message`
// under the SPKI PEM public key.
bool verifySignature(const std::string& publicKeyPem, const std::string& message, const std::string& base64Signature);

// Base64url without padding, as tokens carry their parts.
std::string toBase64Url(const std::string& bytes);

} // namespace Vostra::TestSupport
