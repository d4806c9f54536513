#include "dataservice/RsaKeys.h"

#include "libelectronicrecords/dataservice/Pem.h"

#include <cryptopp/filters.h>

namespace Vostra::LibElectronicRecords::Impl {
namespace {

CryptoPP::ArraySource derSource(const PemBlock& block)
{
    return CryptoPP::ArraySource(reinterpret_cast<const CryptoPP::byte*>(block.der.data()), block.der.size(), true);
}

bool isEncrypted(const PemBlock& block)
{
    const auto procType = block.headers.find("Proc-Type");
    return block.label == "ENCRYPTED PRIVATE KEY" ||
           (procType != block.headers.end() && procType->second.find("ENCRYPTED") != std::string::npos);
}

} // namespace

CryptoPP::RSA::PublicKey loadRsaPublicKey(const std::string& pem)
{
    const PemBlock block = readPemBlock(pem);
    CryptoPP::RSA::PublicKey key;
    auto source = derSource(block);
    if (block.label == "PUBLIC KEY") {
        key.BERDecode(source);
    } else if (block.label == "RSA PUBLIC KEY") {
        key.BERDecodePublicKey(source, false, block.der.size());
    } else {
        throw PemError("PEM_Load: not a RSA public key");
    }
    return key;
}

CryptoPP::RSA::PrivateKey loadRsaPrivateKey(const std::string& pem)
{
    const PemBlock block = readPemBlock(pem);
    if (isEncrypted(block)) {
        throw PemError("PEM_Load: RSA private key is encrypted");
    }
    CryptoPP::RSA::PrivateKey key;
    auto source = derSource(block);
    if (block.label == "RSA PRIVATE KEY") {
        key.BERDecodePrivateKey(source, false, block.der.size());
    } else if (block.label == "PRIVATE KEY") {
        key.BERDecode(source);
    } else {
        throw PemError("PEM_Load: not a RSA private key");
    }
    return key;
}

} // namespace Vostra::LibElectronicRecords::Impl
