#include "ZvrTestSupport.h"

#include <gtest/gtest.h>

namespace {

enum class Outcome { Read, Refused };

// A damaged file either reads as a whole or is refused with a RuntimeError; anything else
// (another exception, a crash, a sanitizer report) fails the test.
Outcome outcomeOf(const QByteArray& bytes)
{
    try {
        parseZvr(bytes);
        return Outcome::Read;
    } catch (const Vostra::LibUtils::RuntimeError&) {
        return Outcome::Refused;
    }
}

TEST(ZvrDamagedFile, EveryPrefixOfASmallFileIsRefused)
{
    for (qint64 version : {15, 19, 23}) {
        const QByteArray file = ZvrFixture::smallFile(version, 3, false);
        ASSERT_EQ(outcomeOf(file), Outcome::Read);
        for (int length = 0; length < file.size(); ++length) {
            ASSERT_EQ(outcomeOf(file.left(length)), Outcome::Refused) << "format " << version << ", " << length << " bytes";
        }
    }
}

TEST(ZvrDamagedFile, EveryFlippedByteOfASmallFileReadsOrIsRefused)
{
    const QByteArray file = ZvrFixture::smallFile(23, 3, false);
    for (int at = 0; at < file.size(); ++at) {
        for (char mask : {'\xff', '\x01', '\x80'}) {
            QByteArray damaged = file;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            outcomeOf(damaged);
        }
    }
}

TEST(ZvrDamagedFile, PrefixesAndFlippedBytesOfAFileWithImagesReadOrAreRefused)
{
    const QByteArray file = ZvrFixture::smallFile(23, 5, true);
    ASSERT_EQ(outcomeOf(file), Outcome::Read);
    for (int length = 0; length < file.size(); length += 5) {
        ASSERT_EQ(outcomeOf(file.left(length)), Outcome::Refused) << length << " bytes";
    }
    int refused = 0;
    for (int at = 0; at < file.size(); at += 3) {
        QByteArray damaged = file;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
        refused += outcomeOf(damaged) == Outcome::Refused ? 1 : 0;
    }
    EXPECT_GT(refused, 0);
}

TEST(ZvrDamagedFile, ACountBeyondTheFileIsRefusedBeforeAnythingIsAllocated)
{
    QByteArray file = ZvrFixture::smallFile(23, 0, false);
    // The droplet count 0 of the only chamber, between the last dilution (2.0) and the
    // artefact count 1.
    const int at = file.indexOf(QByteArray::fromHex("4000000000000000" "0000000000000000" "0000000000000001")) + 8;
    ASSERT_GE(at, 8);
    file.replace(at, 8, QByteArray::fromHex("4000000000000000"));
    try {
        parseZvr(file);
        FAIL() << "read";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"droplet count 4611686018427387904 exceeds the data left in the file");
    }
}

} // namespace
