#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Vostra::LibUtils;

TEST(RuntimeError, keepsWideTextAndGivesUtf8FromWhat)
{
    const RuntimeError error(L"Unable to open file \u00e9t\u00e9 \u4e2d");
    EXPECT_STREQ(error.what(), "Unable to open file \xc3\xa9t\xc3\xa9 \xe4\xb8\xad");
    EXPECT_EQ(error.wideMessage(), L"Unable to open file \u00e9t\u00e9 \u4e2d");

    const RuntimeError copy(error);
    EXPECT_STREQ(copy.what(), error.what());
    EXPECT_EQ(copy.wideMessage(), error.wideMessage());
}

TEST(RuntimeError, emptyMessage)
{
    const RuntimeError error(L"");
    EXPECT_STREQ(error.what(), "");
    EXPECT_TRUE(error.wideMessage().empty());
}

TEST(RuntimeError, caughtAsStdException)
{
    try {
        throw RuntimeError(L"boom");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
}

TEST(TextConversion, roundTripsBeyondTheBasicPlane)
{
    const std::wstring text = L"a\u00df\u20ac\U0001F600";
    EXPECT_EQ(wideToUtf8(text), "a\xc3\x9f\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(utf8ToWide(wideToUtf8(text)), text);
}

TEST(TextConversion, malformedUtf8Throws)
{
    EXPECT_THROW(utf8ToWide("\xc3"), std::range_error);
    EXPECT_THROW(utf8ToWide("\xff\xfe"), std::range_error);
}

TEST(TextConversion, concurrentConversionsDoNotDisturbEachOther)
{
    std::vector<std::thread> threads;
    std::vector<bool> ok(8, true);
    for (std::size_t t = 0; t < ok.size(); ++t) {
        threads.emplace_back([t, &ok] {
            const std::wstring text = L"thread " + std::to_wstring(t) + L" \u00e9\u4e2d";
            for (int i = 0; i < 2000; ++i) {
                if (utf8ToWide(wideToUtf8(text)) != text) {
                    ok[t] = false;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (bool each : ok) {
        EXPECT_TRUE(each);
    }
}
