#include "libelectronicrecords/RegulatoryData.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibElectronicRecords;

TEST(RegulatoryDataJson, WritesCompactSortedJson)
{
    EXPECT_EQ(RegulatoryData().toJson(), LR"({"audit_trail":[]})");

    const RegulatoryData records(Signature{L"ann", 1734274800123, L"Approved \"final\""},
                                 {AuditTrailEntry(0, L"J\u00fcrgen", L"Thresholds\nchanged"),
                                  AuditTrailEntry(1734274800000, L"ann", L"Signed")});
    EXPECT_EQ(records.toJson(), LR"({"audit_trail":[{"message":"Thresholds\nchanged","timestamp":0,"username":"J)"
                                L"\u00fcrgen"
                                LR"("},{"message":"Signed","timestamp":1734274800000,"username":"ann"}],)"
                                LR"("signature":{"date":1734274800123,"name":"ann","purpose":"Approved \"final\""}})");
}

TEST(RegulatoryDataJson, RoundTrips)
{
    const RegulatoryData records[] = {
        RegulatoryData(),
        RegulatoryData(std::nullopt, {AuditTrailEntry(-7, L"\u4e2d\u6587", L"")}),
        RegulatoryData(Signature{L"ann", 1734274800123, L"Approved"},
                       {AuditTrailEntry(0, L"a", L"one"), AuditTrailEntry(0, L"b", L"two")}),
    };
    for (const auto& original : records) {
        const auto read = RegulatoryData::fromJson(original.toJson());
        ASSERT_TRUE(read) << read.error().message.size();
        EXPECT_EQ(*read, original);
    }
}

TEST(RegulatoryDataJson, ReadsLenientNumbersAndIgnoresUnknownKeys)
{
    const auto read = RegulatoryData::fromJson(
        L"\ufeff{\"extra\":1,\"audit_trail\":[{\"timestamp\":1.5e12,\"username\":\"a\",\"message\":\"m\",\"x\":0},"
        L"{\"timestamp\":12.9,\"username\":\"b\",\"message\":\"n\"}],"
        L"\"signature\":{\"name\":\"a\",\"date\":5,\"purpose\":\"p\",\"y\":[]}} ");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->auditTrail().size(), 2U);
    EXPECT_EQ(read->auditTrail()[0].timestamp, 1500000000000);
    EXPECT_EQ(read->auditTrail()[1].timestamp, 12);
    EXPECT_EQ(read->signature(), (Signature{L"a", 5, L"p"}));

    const auto nullTrail = RegulatoryData::fromJson(LR"({"audit_trail":null})");
    ASSERT_TRUE(nullTrail);
    EXPECT_TRUE(nullTrail->auditTrail().empty());
    EXPECT_FALSE(nullTrail->signature());
}

TEST(RegulatoryDataJson, FieldErrorsComeBackAsGenericErrorsWithTheirTexts)
{
    const std::wstring trail = L"Error when getting field audit_trail: ";
    struct Case {
        const wchar_t* text;
        std::wstring message;
    };
    const Case cases[] = {
        {LR"({})", trail + L"Unable to find audit_trail"},
        {LR"([1])", trail + L"Unable to find audit_trail"},
        {LR"({"audit_trail":[{"timestamp":1,"username":"a","message":"m"},{"timestamp":1,"username":"a"}]})",
         trail + L"Error when getting field message: Unable to find message"},
        {LR"({"audit_trail":[{"timestamp":true,"username":"a","message":"m"},{"username":"a","message":"m"}]})",
         trail + L"Error when getting field timestamp: json value is not a timestamp: true && "
                 L"Error when getting field timestamp: Unable to find timestamp"},
        {LR"({"audit_trail":{"timestamp":1,"username":"a","message":"m"}})",
         trail + L"Error when getting field timestamp: Unable to find timestamp && "
                 L"Error when getting field timestamp: Unable to find timestamp && "
                 L"Error when getting field timestamp: Unable to find timestamp"},
        {LR"({"audit_trail":[],"signature":{"name":"a","date":"today","purpose":"p"}})",
         L"Error when getting field signature: Error when getting field date: "
         L"json value is not a timestamp: \"today\""},
        {LR"({"audit_trail":[],"signature":null})",
         L"Error when getting field signature: Error when getting field name: Unable to find name"},
        {LR"({"signature":{"date":1}})",
         L"Error when getting field signature: Error when getting field name: Unable to find name"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const auto read = RegulatoryData::fromJson(testCase.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, ErrorCodes::Generic);
        EXPECT_EQ(read.error().message, testCase.message);
        EXPECT_TRUE(std::holds_alternative<NoContext>(read.error().context));
    }
}

TEST(RegulatoryDataJson, MalformedTextIsInvalidRecordsJson)
{
    for (const std::wstring& text :
         {std::wstring(), std::wstring(L"{"), std::wstring(LR"({"audit_trail":[]} x)"),
          std::wstring(LR"({"audit_trail":[] /* note */})"), std::wstring(1, static_cast<wchar_t>(0xD800))}) {
        const auto read = RegulatoryData::fromJson(text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, ErrorCodes::InvalidRecordsJson);
        EXPECT_TRUE(read.error().message.empty());
    }
}

} // namespace
