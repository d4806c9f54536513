#include "liborvidqt/compensation/CompensationJson.h"

#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Vostra::LibOrvid::Compensation;
using Vostra::LibOrvid::compensationFromJson;
using Vostra::LibOrvid::compensationToJson;
using Vostra::LibOrvid::ScanningParameters;

ScanningParameters exposures(std::vector<std::uint64_t> times)
{
    ScanningParameters parameters;
    parameters.zValue = 1.25;
    std::size_t channel = 0;
    for (const auto time : times) {
        parameters.exposureTimes[channel] = time;
        channel += 2;
    }
    return parameters;
}

std::wstring readError(const std::string& text, const ScanningParameters& parameters)
{
    try {
        compensationFromJson(text, parameters);
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        return error.wideMessage();
    } catch (const std::exception& error) {
        return L"(not a RuntimeError) " + std::wstring(error.what(), error.what() + std::strlen(error.what()));
    }
    return L"(accepted)";
}

// C has C(0, 1) = 0.2; columns (1, 0.1, 0.05), (0.2, 1, 0.3), (0, 0.5, 1); t = (100, 200, 800).
const std::vector<double> spill{1.0, 0.1, 0.05, 0.2, 1.0, 0.3, 0.0, 0.5, 1.0, 100.0, 200.0, 800.0};

void expectCompensation(const Compensation& compensation, const std::vector<double>& values)
{
    const auto k = compensation.channelCount();
    ASSERT_EQ(k * k + k, values.size());
    for (std::size_t n = 0; n < k * k; ++n) {
        EXPECT_DOUBLE_EQ(compensation.coefficient(n % k, n / k), values[n]) << "coefficient " << n;
    }
    for (std::size_t i = 0; i < k; ++i) {
        EXPECT_DOUBLE_EQ(compensation.translation(i), values[k * k + i]) << "translation " << i;
    }
}

TEST(CompensationJson, PlainFormIsOneCompactLineWithoutTheNormalisedFlag)
{
    const auto text = compensationToJson(Compensation(3));
    EXPECT_EQ(text, R"({"rotation":[1.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,1.0],"translation":[0.0,0.0,0.0]})");
    EXPECT_TRUE(compensationFromJson(text, exposures({100, 200, 400})).isIdentity());

    EXPECT_EQ(compensationToJson(Compensation({1.0, 0.5, 0.25, 1.0, 3.0, 4.5})),
              R"({"rotation":[1.0,0.5,0.25,1.0],"translation":[3.0,4.5]})");
}

TEST(CompensationJson, NormalisedFormCarriesOverToOtherExposureTimes)
{
    const auto text = compensationToJson(Compensation(spill), exposures({100, 200, 400}));
    EXPECT_EQ(text.rfind(R"({"is_normalized":true,"rotation":[)", 0), 0U) << text;
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << text;

    // C'(a, b) = C(a, b) s(b) / s(a), t'(a) = t(a) / s(a) with s = (100, 200, 400). Read with
    // exposure times of 1 the stored numbers come back as they are.
    expectCompensation(compensationFromJson(text, exposures({1, 1, 1})),
                       {1.0, 0.05, 0.0125, 0.4, 1.0, 0.15, 0.0, 1.0, 1.0, 1.0, 1.0, 2.0});
    expectCompensation(compensationFromJson(text, exposures({100, 200, 400})), spill);
    // With (100, 100, 100): C(a, b) = C'(a, b), t(a) = 100 t'(a).
    expectCompensation(compensationFromJson(text, exposures({100, 100, 100})),
                       {1.0, 0.05, 0.0125, 0.4, 1.0, 0.15, 0.0, 1.0, 1.0, 100.0, 100.0, 200.0});
}

TEST(CompensationJson, DocumentsThatAreRead)
{
    struct Case {
        const char* text;
        std::vector<double> expected;
    };
    const std::vector<Case> cases{
        // no translation: as many zeros as the matrix has rows
        {R"({"rotation":[1,0,0,0,2,0,0,0,4]})", {1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}},
        // not normalised: the exposure times are not applied
        {R"({"is_normalized":false,"rotation":[1,0.5,0,1,0,0,0,0,1],"translation":[1,2,3]})",
         {1, 0.5, 0, 1, 0, 0, 0, 0, 1, 1, 2, 3}},
        // other members are ignored
        {R"({"matrix":[[9]],"rotation":[1,0,0,0,1,0,0,0,1],"translation":[7,8,9],"name":"x"})",
         {1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 8, 9}},
        // a leading byte-order mark and white space
        {"\xEF\xBB\xBF {\n \"rotation\": [1, 0, 0, 0, 1, 0, 0, 0, 1.5e0]\n}\n", {1, 0, 0, 0, 1, 0, 0, 0, 1.5, 0, 0, 0}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        expectCompensation(compensationFromJson(text, exposures({100, 200, 400})), expected);
    }
}

TEST(CompensationJson, EveryFaultIsReportedAsUnableToParseWithItsCause)
{
    struct Case {
        std::string text;
        std::size_t channels;
        std::wstring cause; // the text after "Unable to parse matrix: ", or a part of it
        bool exact;
    };
    const std::string identity3 = R"("rotation":[1,0,0,0,1,0,0,0,1])";
    const std::vector<Case> cases{
        {"{" + identity3 + "}", 6, L"invalid matrix size.", true},
        {"{" + identity3 + R"(,"translation":[0,0]})", 3, L"Invalid translation vector", true},
        {R"({"rotation":[1,0,0,0,1,0,0,1]})", 3, L"Given array of wrong size10", true},
        {R"({"rotation":[1,2,2,4],"translation":[0,0]})", 2, L"Matrix is not invertible", true},
        // an exposure time of 0 spoils the conversion of a normalised matrix
        {R"({"is_normalized":true,"rotation":[1,0,0,1],"translation":[0,0]})", 0, L"Matrix is not invertible", true},
        {"", 3, L"parse error", false},
        {"compensation", 3, L"parse error", false},
        {"{" + identity3 + "} {}", 3, L"parse error", false},
        {"{" + identity3 + "} // matrix", 3, L"parse error", false},
        {"[1,0,0,1]", 3, L"cannot use at() with array", false},
        {R"({"translation":[0,0,0]})", 3, L"key 'rotation' not found", false},
        {R"({"rotation":"identity"})", 3, L"type must be array, but is string", false},
        {R"({"rotation":[1,0,0,"1"],"translation":[0,0]})", 2, L"type must be number, but is string", false},
        {R"({"rotation":[1,0,0,true],"translation":[0,0]})", 2, L"type must be number, but is boolean", false},
        {R"({"rotation":[1,0,0,1],"translation":[0,null]})", 2, L"type must be number, but is null", false},
        {R"({"rotation":[1,0,0,1],"translation":{"a":0}})", 2, L"type must be array, but is object", false},
        {"{" + identity3 + R"(,"is_normalized":"yes"})", 3, L"type must be boolean, but is string", false},
        // bytes that are not UTF-8 in the JSON library's message
        {"\xff\xfe", 3, L"parse error", false},
    };
    const std::wstring prefix = L"Unable to parse matrix: ";
    for (const auto& [text, channels, cause, exact] : cases) {
        SCOPED_TRACE(text);
        const auto parameters =
            channels == 0 ? exposures({0, 100}) : exposures(std::vector<std::uint64_t>(channels, 100));
        const auto message = readError(text, parameters);
        ASSERT_EQ(message.rfind(prefix, 0), 0U) << std::string(message.begin(), message.end());
        if (exact) {
            EXPECT_EQ(message.substr(prefix.size()), cause);
        } else {
            EXPECT_NE(message.find(cause, prefix.size()), std::wstring::npos)
                << std::string(message.begin(), message.end());
        }
    }
}

TEST(CompensationNormalisation, ExposureTimeOfZeroRefusesTheMatrix)
{
    try {
        Vostra::LibOrvid::normalizedCompensation(Compensation(2), exposures({100, 0}));
        ADD_FAILURE() << "normalised";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Matrix is not invertible");
    }
}

} // namespace
