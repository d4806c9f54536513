#pragma once
// RSA keys loaded from PEM text, with the texts of the PEM loader on failure.

#include <cryptopp/rsa.h>

#include <string>

namespace Vostra::LibElectronicRecords::Impl {

// An X.509 SubjectPublicKeyInfo ("PUBLIC KEY") or PKCS#1 ("RSA PUBLIC KEY") block.
CryptoPP::RSA::PublicKey loadRsaPublicKey(const std::string& pem);

// An unencrypted PKCS#1 ("RSA PRIVATE KEY") or PKCS#8 ("PRIVATE KEY") block.
CryptoPP::RSA::PrivateKey loadRsaPrivateKey(const std::string& pem);

} // namespace Vostra::LibElectronicRecords::Impl
