#include "libelectronicrecords/dataservice/RsaHelpers.h"
#include "datastandin/TestKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vostra::LibElectronicRecords::Impl;
using Vostra::TestSupport::clientKeys;
using Vostra::TestSupport::serverKeys;

namespace {

// The PEM body of a key without its frame lines.
std::string withoutFrame(const std::string& pem)
{
    const auto start = pem.find('\n') + 1;
    const auto end = pem.rfind("-----END");
    return pem.substr(start, end - start);
}

} // namespace

TEST(RsaHelpersTest, CredentialsEncryptedWithEitherPublicKeyFormDecryptWithTheServerKey)
{
    for (const auto& publicKey : {serverKeys().publicKeySpki, serverKeys().publicKeyPkcs1}) {
        const auto encrypted = encryptWithPublicKey(publicKey, "alice:se:cret");
        ASSERT_TRUE(encrypted) << std::string(encrypted.error().message.begin(), encrypted.error().message.end());
        EXPECT_EQ(encrypted->size(), 349u);
        EXPECT_EQ(std::count(encrypted->begin(), encrypted->end(), '\n'), 5);
        EXPECT_EQ(Vostra::TestSupport::decryptBase64(serverKeys().privateKeyPkcs1, *encrypted), "alice:se:cret");
    }
}

TEST(RsaHelpersTest, EncryptionFailuresNameTheCause)
{
    struct Case {
        std::string key;
        std::string plaintext;
        std::wstring message;
    };
    const Case cases[] = {
        {withoutFrame(serverKeys().publicKeySpki), "a:b", L"Error during cypher: PEM_Load: PEM object not available"},
        {serverKeys().privateKeyPkcs1, "a:b", L"Error during cypher: PEM_Load: not a RSA public key"},
        {"", "a:b", L"Error during cypher: PEM_Load: PEM object not available"},
        {serverKeys().publicKeySpki, std::string(246, 'x'), L"Error during cypher: "},
    };
    for (const auto& c : cases) {
        const auto encrypted = encryptWithPublicKey(c.key, c.plaintext);
        ASSERT_FALSE(encrypted);
        EXPECT_EQ(encrypted.error().message.rfind(c.message, 0), 0u);
        EXPECT_EQ(static_cast<int>(encrypted.error().code), 0);
    }
    EXPECT_TRUE(encryptWithPublicKey(serverKeys().publicKeySpki, std::string(245, 'x')));
}

TEST(RsaHelpersTest, SignaturesVerifyAndRepeatForBothPrivateKeyForms)
{
    const std::string body = R"({"checksum": "0123456789abcdef0123456789abcdef"})";
    for (const auto& privateKey : {clientKeys().privateKeyPkcs1, clientKeys().privateKeyPkcs8}) {
        const auto signature = signWithPrivateKey(privateKey, body);
        ASSERT_TRUE(signature);
        EXPECT_EQ(removeLineFeeds(*signature).size(), 344u);
        EXPECT_TRUE(Vostra::TestSupport::verifySignature(clientKeys().publicKeySpki, body, *signature));
        EXPECT_FALSE(Vostra::TestSupport::verifySignature(clientKeys().publicKeySpki, body + " ", *signature));
        EXPECT_EQ(*signWithPrivateKey(privateKey, body), *signature);
    }
}

TEST(RsaHelpersTest, SigningFailuresNameTheCause)
{
    const std::string encrypted = "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
                                  "DEK-Info: AES-128-CBC,00112233445566778899AABBCCDDEEFF\n\n" +
                                  withoutFrame(clientKeys().privateKeyPkcs1) + "-----END RSA PRIVATE KEY-----\n";
    struct Case {
        std::string key;
        std::wstring message;
    };
    const Case cases[] = {
        {encrypted, L"Error during signing: PEM_Load: RSA private key is encrypted"},
        {"-----BEGIN ENCRYPTED PRIVATE KEY-----\nAAAA\n-----END ENCRYPTED PRIVATE KEY-----\n",
         L"Error during signing: PEM_Load: RSA private key is encrypted"},
        {clientKeys().publicKeySpki, L"Error during signing: PEM_Load: not a RSA private key"},
        {"no key here", L"Error during signing: PEM_Load: PEM object not available"},
        {"-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n", L"Error during signing: "},
    };
    for (const auto& c : cases) {
        const auto signature = signWithPrivateKey(c.key, "body");
        ASSERT_FALSE(signature);
        EXPECT_EQ(signature.error().message.rfind(c.message, 0), 0u)
            << std::string(signature.error().message.begin(), signature.error().message.end());
    }
}
