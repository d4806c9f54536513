/*
 * Checks the text encodings beneath the data service client: Base64 in its standard and URL
 * alphabets, the encoder's line breaks, and reading the claims from a token. Known texts go in and
 * exact bytes or exceptions are expected out.
 */
#include "datastandin/TestKeys.h"
#include "libelectronicrecords/dataservice/Base64.h"
#include "libelectronicrecords/dataservice/RsaHelpers.h"
#include "libelectronicrecords/dataservice/TokenClaims.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace Vostra::LibElectronicRecords::Impl;
using Vostra::TestSupport::toBase64Url;

TEST(Base64Test, DecodesTheStandardAlphabetAcrossLineBreaks)
{
    EXPECT_EQ(decodeBase64("aGVsbG8gd29ybGQ="), "hello world");
    EXPECT_EQ(decodeBase64("aGVs\nbG8g\r\nd29y bGQ=\n"), "hello world");
    // The bits of fb ff split into 62, 63 and 60, so this covers the two digits in which the
    // alphabets differ.
    EXPECT_EQ(decodeBase64("+/8="), std::string("\xfb\xff", 2));
    EXPECT_EQ(decodeBase64(""), "");
}

TEST(Base64Test, RefusesWhatNoEncoderWrites)
{
    // In order: a foreign character, missing padding, padding in the middle, too much padding, and
    // the URL alphabet.
    for (const char* text : {"aGVsbG8*", "aGVsbG8", "aGV=sbG8", "a===", "-_8="}) {
        EXPECT_THROW(decodeBase64(text), std::runtime_error) << text;
    }
}

TEST(Base64Test, UrlAlphabetWithAndWithoutPadding)
{
    EXPECT_EQ(decodeBase64Url("-_8"), std::string("\xfb\xff", 2));
    EXPECT_EQ(decodeBase64Url("-_8="), std::string("\xfb\xff", 2));
    EXPECT_EQ(decodeBase64Url(toBase64Url("{\"sub\":\"alice\"}")), "{\"sub\":\"alice\"}");
    EXPECT_THROW(decodeBase64Url("+/8"), std::runtime_error);
    // A fifth digit holds only six bits, too few for a byte.
    EXPECT_THROW(decodeBase64Url("abcde"), std::runtime_error);
}

TEST(Base64Test, EncoderWritesLinesOfSeventyTwoCharacters)
{
    const std::string bytes(256, '\x5a');
    const std::string text = toBase64(bytes);
    // 256 bytes make 86 groups of 4 digits, 344 in all. At 72 per line that is four full lines and
    // one of 56, each ended by a line feed: 349.
    EXPECT_EQ(text.size(), 349u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_EQ(text.find('\n'), 72u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(removeLineFeeds(text).size(), 344u);
    EXPECT_EQ(decodeBase64(text), bytes);
    EXPECT_EQ(removeLineFeeds("a\nb\r\nc"), "ab\r"
                                            "c");
}

TEST(TokenClaimsTest, ReadsThePayloadOfACompactToken)
{
    const std::string token = toBase64Url(R"({"alg":"RS256"})") + "." +
                              toBase64Url(R"({"sub":"alice","permissions":["Export Data"]})") + "." +
                              toBase64Url("signature");
    const auto claims = decodeTokenClaims(token);
    EXPECT_EQ(claims.at("sub"), "alice");
    EXPECT_EQ(claims.at("permissions").at(0), "Export Data");
}

TEST(TokenClaimsTest, MalformedTokensThrow)
{
    const std::string header = toBase64Url(R"({"alg":"RS256"})");
    const std::string payload = toBase64Url(R"({"sub":"alice"})");
    EXPECT_THROW(decodeTokenClaims("no-dots-at-all"), std::runtime_error);
    EXPECT_THROW(decodeTokenClaims(header + "." + payload), std::runtime_error);
    // The middle parts are, in turn, not Base64, not JSON, and JSON that is an array instead of an
    // object.
    for (const std::string& token : {header + ".%%%." + "c2ln", header + "." + toBase64Url("not json") + ".c2ln",
                                     header + "." + toBase64Url("[1,2]") + ".c2ln"}) {
        EXPECT_ANY_THROW(decodeTokenClaims(token)) << token;
    }
}
