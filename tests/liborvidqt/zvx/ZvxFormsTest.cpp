// The XML forms of reader archives, both layouts, and the numbers in their fields.

#include "liborvidqt/io/zvx/FormNumbers.h"
#include "liborvidqt/io/zvx/ZvxForms.h"
#include "libutils/RuntimeError.h"
#include "testsupport/DeepNesting.h"
#include "testsupport/LogCapture.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>

using namespace Vostra::LibOrvidQt::IO;
using namespace Vostra::TestSupport::Zvx;
using Vostra::LibUtils::RuntimeError;

namespace {

// The builders give UTF-8 text and the readers take wide text; QString decodes the first and
// encodes the second, so characters beyond ASCII survive.
std::wstring wide(const std::string& text)
{
    return QString::fromStdString(text).toStdWString();
}

// Catches Exception and types derived from it. Another type passes through and fails the test, and
// a call that returns gives "no exception", so comparing the result with an expected text checks
// the type and the message at once.
template <class Exception, class Call> std::string messageOf(Call&& call)
{
    try {
        call();
    } catch (const Exception& error) {
        return error.what();
    }
    return "no exception";
}

// The colour names are empty on purpose: in the legacy layout with three fluorophores the reader
// supplies names and colour ids itself, as the channel test shows.
std::vector<FormFluorophore> legacyThree()
{
    return {{1, "FAM", "T1", "#FF0000FF", ""}, {2, "HEX", "T2", "#FF00FF00", ""}, {3, "ROX", "T3", "#FFFF0000", ""}};
}

} // namespace

TEST(FormNumbers, ReadLikeTheStandardConversionsWithTheirTexts)
{
    // Leading blanks are skipped and the conversion stops at the first character that is no digit,
    // so "  42abc" reads as 42.
    EXPECT_EQ(formStoul(L"  42abc"), 42u);
    EXPECT_EQ(formStoul(L"4294967295"), 4294967295u);
    EXPECT_EQ(formStoull(L"18446744073709551615"), 18446744073709551615ull);
    EXPECT_DOUBLE_EQ(formStod(L" 2.5e1x"), 25.0);
    EXPECT_EQ(messageOf<std::invalid_argument>([] { formStoul(L"abc"); }), "invalid stoul argument");
    // The limit is 32 bits whatever the width of unsigned long: 4294967295 is the last value
    // accepted, and one more is out of range even where std::stoul would take it.
    EXPECT_EQ(messageOf<std::out_of_range>([] { formStoul(L"4294967296"); }), "stoul argument out of range");
    // A minus sign is refused. The standard conversion would instead negate in unsigned arithmetic
    // and turn -1 into the largest value.
    EXPECT_EQ(messageOf<std::out_of_range>([] { formStoul(L"-1"); }), "stoul argument out of range");
    EXPECT_EQ(messageOf<std::invalid_argument>([] { formStoull(L""); }), "invalid stoull argument");
    EXPECT_EQ(messageOf<std::out_of_range>([] { formStoull(L"18446744073709551616"); }),
              "stoull argument out of range");
    EXPECT_EQ(messageOf<std::invalid_argument>([] { formStod(L"abc"); }), "invalid stod argument");
    // The standard conversion accepts "nan"; here it counts as text without a number, so no NaN
    // gets in through a form.
    EXPECT_EQ(messageOf<std::invalid_argument>([] { formStod(L"nan"); }), "invalid stod argument");
    EXPECT_EQ(messageOf<std::out_of_range>([] { formStod(L"1e999"); }), "stod argument out of range");
}

TEST(ExperimentForm, ChannelsColoursAndNamesFollowTheLayout)
{
    // The ids in a current form count from 1 and the channels from 0, so the channels 1 and 3
    // stand in the form as the ids 2 and 4.
    const auto current = readExperimentFormXml(wide(experimentFormXml(FormVersion::Two, currentFluorophores({1, 3}))));
    EXPECT_EQ(current.chipType, Vostra::LibOrvid::Analysis::ChipType::Ilvo);
    EXPECT_EQ(current.comments, L"run comment");
    ASSERT_EQ(current.fluorophores.size(), 2u);
    EXPECT_EQ(current.fluorophores.at(1).name, L"Dye1");
    EXPECT_EQ(current.fluorophores.at(3).colorName, L"Yellow");
    EXPECT_EQ(current.fluorophores.at(3).colorId, L"#FFf0e23a");

    // Three legacy fluorophores are spread over every second channel: the ids 1, 2 and 3 become
    // the channels 0, 2 and 4. The colours are replaced too: the first has #FF0000FF in the form
    // and #2B4B9B after reading.
    const auto three = readExperimentFormXml(wide(experimentFormXml(FormVersion::One, legacyThree())));
    ASSERT_EQ(three.fluorophores.size(), 3u);
    EXPECT_EQ(three.fluorophores.at(0).colorName, L"Blue");
    EXPECT_EQ(three.fluorophores.at(2).colorName, L"Green");
    EXPECT_EQ(three.fluorophores.at(4).colorName, L"Red");
    EXPECT_EQ(three.fluorophores.at(0).colorId, L"#2B4B9B");
    EXPECT_EQ(three.fluorophores.at(2).colorId, L"#67B32E");
    EXPECT_EQ(three.fluorophores.at(4).colorId, L"#E52620");
    EXPECT_EQ(three.fluorophores.at(4).targetId, L"T3");

    // Six legacy fluorophores fill the channels 0 to 5 without gaps, and the generated name counts
    // from 1, so channel 5 is called Channel_6.
    auto six = currentFluorophores({0, 1, 2, 3, 4, 5});
    const auto sixRead = readExperimentFormXml(wide(experimentFormXml(FormVersion::One, six)));
    ASSERT_EQ(sixRead.fluorophores.size(), 6u);
    EXPECT_EQ(sixRead.fluorophores.at(5).colorName, L"Channel_6");
    EXPECT_EQ(sixRead.fluorophores.at(5).colorId, L"#FF68092f");

    // A legacy form has a channel mapping for three and for six fluorophores. Four give an empty
    // result and no exception.
    const auto four = readExperimentFormXml(wide(experimentFormXml(FormVersion::One, currentFluorophores({0, 1, 2, 3}))));
    EXPECT_TRUE(four.fluorophores.empty());
}

TEST(ExperimentForm, ChipTypeDefaultsAndUnknownNames)
{
    auto withChipType = [](const std::string& attributeText) {
        auto xml = experimentFormXml(FormVersion::Two, currentFluorophores({0}));
        // The 16 characters are the whole attribute with its leading blank. An empty replacement
        // therefore leaves a well-formed element without a chip type.
        xml.replace(xml.find(" ChipType=\"ilvo\""), 16, attributeText);
        return readExperimentFormXml(wide(xml)).chipType;
    };
    using Vostra::LibOrvid::Analysis::ChipType;
    EXPECT_EQ(withChipType(""), ChipType::Morvanth);
    EXPECT_EQ(withChipType(" ChipType=\"N/A\""), ChipType::Morvanth);
    EXPECT_EQ(withChipType(" ChipType=\"brell\""), ChipType::Tesk);
    // Names are compared with their case: "ilvo" is known, "ILVO" is not and falls back to the
    // default like a missing attribute.
    EXPECT_EQ(withChipType(" ChipType=\"ILVO\""), ChipType::Morvanth);
}

TEST(ExperimentForm, FaultsNameTheForm)
{
    auto fault = [](std::string xml) {
        return messageOf<RuntimeError>([&] { readExperimentFormXml(wide(xml)); });
    };
    auto form = experimentFormXml(FormVersion::Two, currentFluorophores({0}));
    // Works on a copy, so form stays whole for the next fault. The part must occur in it, since
    // erasing at npos throws std::out_of_range.
    auto without = [&](const std::string& part) {
        auto xml = form;
        xml.erase(xml.find(part), part.size());
        return xml;
    };
    // rfind with position 0 can match at the start only, so a result of 0 means that the message
    // begins with this prefix.
    EXPECT_EQ(fault(without(" Comments=\"run comment\"")).rfind("Unable to retrieve fluorophore data: ", 0), 0u);
    EXPECT_NE(fault(without(" Comments=\"run comment\"")).find("Comments"), std::string::npos);
    EXPECT_EQ(fault(without(" ColorName=\"Blue\"")).rfind("Unable to retrieve fluorophore data: ", 0), 0u);
    EXPECT_EQ(fault(form.substr(0, form.size() - 5)).rfind("Unable to retrieve fluorophore data: ", 0), 0u);
    // The ids are required even on an element that the layout then skips.
    auto four = experimentFormXml(FormVersion::One, currentFluorophores({0, 1, 2, 3}));
    // The 14 characters are one whole TargetID attribute with its leading blank. Without this step
    // the form would be read without a failure, with no fluorophores, because four have no legacy
    // mapping.
    four.erase(four.find(" TargetID=\"T3\""), 14);
    EXPECT_EQ(fault(four).rfind("Unable to retrieve fluorophore data: ", 0), 0u);
    // No channel past the instrument's six, and none below channel 0.
    EXPECT_NE(fault(experimentFormXml(FormVersion::Two, {{7}})).find("no channel of the instrument"), std::string::npos);
    EXPECT_NE(fault(experimentFormXml(FormVersion::Two, {{0}})).find("no channel of the instrument"), std::string::npos);
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1 and pass as channel 0, so the
    // conversion has to refuse it before any narrowing. Its std::out_of_range arrives as it is,
    // without the form's prefix.
    auto huge = form;
    huge.replace(huge.find("FluorophoreID=\"1\""), 17, "FluorophoreID=\"4294967297\"");
    EXPECT_EQ(messageOf<std::out_of_range>([&] { readExperimentFormXml(wide(huge)); }), "stoul argument out of range");
    // Nested far deeper than any form: refused before the parser descends.
    std::string deep = "<ExperimentForm>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    EXPECT_NE(fault(deep).find("nested too deeply"), std::string::npos);
}

TEST(ExperimentForm, NestingIsCountedInElementsOnly)
{
    using Vostra::TestSupport::XmlDisguise;
    auto fault = [](const std::string& xml) {
        return messageOf<RuntimeError>([&] { readExperimentFormXml(wide(xml)); });
    };
    // The root and 255 elements are 256 levels: read (and refused for what they lack); one
    // more is refused before parsing, whatever follows each tag.
    for (const auto disguise : {XmlDisguise::None, XmlDisguise::Comment, XmlDisguise::Cdata, XmlDisguise::Attribute,
                                XmlDisguise::ProcessingInstruction}) {
        const auto deep = [&](std::size_t levels) {
            return fault(Vostra::TestSupport::deepXmlElements("ExperimentForm", levels, disguise));
        };
        // This checks just that the message is not the one about nesting. The form may still be
        // refused for another reason, as it lacks required attributes.
        EXPECT_EQ(deep(255).find("nested too deeply"), std::string::npos) << static_cast<int>(disguise);
        EXPECT_NE(deep(256).find("nested too deeply"), std::string::npos) << static_cast<int>(disguise);
        EXPECT_NE(deep(40000).find("nested too deeply"), std::string::npos) << static_cast<int>(disguise);
    }
    // A doctype's bracketed subset and self-closing tags open no level.
    std::string flat = "<!DOCTYPE f [ <!ENTITY x \"<a>\"> ]><ExperimentForm>";
    for (int i = 0; i < 1000; ++i) {
        // The '>' inside the attribute value must not end the tag. A count that took it for the
        // end would miss the closing slash, see an open element in each round and pass 256 levels
        // long before round 1000.
        flat += "<a/><b c='>'/>";
    }
    EXPECT_EQ(fault(flat + "</ExperimentForm>").find("nested too deeply"), std::string::npos);
}

TEST(ScanningForm, IlluminationIdsGiveChannelsByLayout)
{
    // Legacy illumination ids run downwards from 7. With three of them the channel is twice the
    // distance from 7: 7 gives 0, 6 gives 2 and 5 gives 4, the same channels as for the legacy
    // fluorophores.
    const auto three = readScanningFormXml(wide(scanningFormXml(FormVersion::One, {{7, 10}, {6, 20}, {5, 30}})));
    EXPECT_DOUBLE_EQ(three.zValue, 1.25);
    EXPECT_EQ(three.exposureTimes, (std::map<std::size_t, std::uint64_t>{{0, 10}, {2, 20}, {4, 30}}));
    // With six illuminations the channel is the plain distance from 7, so id 2 gives channel 5.
    const auto six = readScanningFormXml(
        wide(scanningFormXml(FormVersion::One, {{7, 1}, {6, 2}, {5, 3}, {4, 4}, {3, 5}, {2, 6}})));
    EXPECT_EQ(six.exposureTimes, (std::map<std::size_t, std::uint64_t>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}));
    // Four legacy illuminations have no mapping, as with the fluorophores, and the exposure times
    // stay empty.
    const auto four = readScanningFormXml(wide(scanningFormXml(FormVersion::One, {{7, 1}, {6, 2}, {5, 3}, {4, 4}})));
    EXPECT_TRUE(four.exposureTimes.empty());
    // Current ids count upwards from 1, so id 3 is channel 2. The id is given twice and the later
    // time, 7, replaces the 6.
    const auto current = readScanningFormXml(wide(scanningFormXml(FormVersion::Two, {{1, 5}, {3, 6}, {3, 7}})));
    EXPECT_EQ(current.exposureTimes, (std::map<std::size_t, std::uint64_t>{{0, 5}, {2, 7}}));
}

TEST(ScanningForm, FaultsNameTheForm)
{
    auto xml = scanningFormXml(FormVersion::Two, {{1, 5}});
    xml.erase(xml.find(" ZValue=\"1.25\""), 14);
    EXPECT_EQ(messageOf<RuntimeError>([&] { readScanningFormXml(wide(xml)); })
                  .rfind("Unable to retrieve exposure times: ", 0),
              0u);
    // A value that is present but no number keeps the std::invalid_argument of the conversion. The
    // RuntimeError with the form's prefix is for the missing attribute above.
    EXPECT_EQ(messageOf<std::invalid_argument>(
                  [] { readScanningFormXml(wide(scanningFormXml(FormVersion::Two, {{1, 5}}, "abc"))); }),
              "invalid stod argument");
}

TEST(ChamberForm, SamplesPerChannelAndVersions)
{
    const std::string sample = "S1";
    // The concentration "abc" is harmless on type U, for which it is not converted and no
    // reference concentration is set. Type S does convert it, which the later case relies on.
    std::vector<FormChamberChannel> channels{{1, "U", "abc", "2"}, {2, "S", "250.5", "0.5"}, {3, "P", "100", "1"}};
    // The chamber form follows the same legacy rule as the experiment form: the three ids land on
    // the channels 0, 2 and 4.
    const auto legacy = readChamberFormXml(wide(chamberFormXml(FormVersion::One, channels, &sample, nullptr)));
    ASSERT_EQ(legacy.size(), 3u);
    EXPECT_EQ(legacy.at(0).sampleType, 0);
    EXPECT_FALSE(legacy.at(0).referenceConcentration);
    EXPECT_DOUBLE_EQ(legacy.at(0).dilution, 2.0);
    EXPECT_EQ(legacy.at(2).sampleType, 3);
    EXPECT_DOUBLE_EQ(*legacy.at(2).referenceConcentration, 250.5);
    EXPECT_EQ(legacy.at(4).sampleType, 2);

    auto versionThree = chamberFormXml(FormVersion::Two, channels, &sample, nullptr);
    // A version above 2 is read here like version 2 and gives the channels 0, 1 and 2, whereas the
    // experiment form skips its fluorophores for version 3.
    versionThree.replace(versionThree.find("Version=\"2\""), 11, "Version=\"3\"");
    const auto read = readChamberFormXml(wide(versionThree));
    EXPECT_EQ(read.count(0) + read.count(1) + read.count(2), 3u);

    channels[1].concentration = "abc";
    EXPECT_EQ(messageOf<std::invalid_argument>(
                  [&] { readChamberFormXml(wide(chamberFormXml(FormVersion::Two, channels, &sample, nullptr))); }),
              "invalid stod argument");
    // An unknown type letter stops the reading with its own message, which carries no prefix of
    // the form.
    channels[1] = {2, "X", "1", "1"};
    EXPECT_EQ(messageOf<RuntimeError>(
                  [&] { readChamberFormXml(wide(chamberFormXml(FormVersion::Two, channels, &sample, nullptr))); }),
              "Invalid Type string: X");
}

TEST(ChamberForm, CommentAndSampleId)
{
    // The ampersand has to be escaped by the builder. Written raw it would make the form
    // malformed, and the comment could not be read either.
    const std::string sample = "S&1";
    const std::string comment = "ctrl";
    const auto channels = currentChamberChannels({0});
    const auto both = wide(chamberFormXml(FormVersion::Two, channels, &sample, &comment));
    EXPECT_EQ(readChamberComment(both), L"ctrl");
    const auto noComment = wide(chamberFormXml(FormVersion::Two, channels, &sample, nullptr));
    // A missing comment is normal and reads as empty, while a missing sample id is an error.
    EXPECT_EQ(readChamberComment(noComment), L"");
    const auto noSample = wide(chamberFormXml(FormVersion::Two, channels, nullptr, nullptr));
    EXPECT_EQ(messageOf<RuntimeError>([&] { readChamberSampleId(noSample); }), "Unable to retrieve chamber data");
    EXPECT_EQ(messageOf<RuntimeError>([] { readChamberComment(L"<ChamberForm>"); })
                  .rfind("Unable to retrieve chamber data for: ", 0),
              0u);
    // This form is well formed but empty. It is refused with the same prefix as the unclosed one,
    // so an empty comment is returned just for a form that has the expected content.
    EXPECT_EQ(messageOf<RuntimeError>([] { readChamberComment(L"<ChamberForm/>"); })
                  .rfind("Unable to retrieve chamber data for: ", 0),
              0u);
}

TEST(ChipDetails, PositionsAndFaults)
{
    // The position follows the rules of the form numbers: the blank is skipped and the x ends the
    // number.
    const auto position = readChipDetailsXml(wide(chipDetailsXml(" 3x", "2")));
    EXPECT_EQ(position.chipPositionNo, 3u);
    EXPECT_EQ(position.holderPositionNo, 2u);
    EXPECT_EQ(messageOf<std::invalid_argument>([] { readChipDetailsXml(wide(chipDetailsXml("abc"))); }),
              "invalid stoull argument");
    // The chip position alone is not enough. The missing attribute gives a RuntimeError, while the
    // unreadable number above gives the std::invalid_argument of the conversion.
    EXPECT_EQ(messageOf<RuntimeError>([] { readChipDetailsXml(L"<ChipDetails ChipPositionNo=\"1\"/>"); })
                  .rfind("Unable to retrieve chamber data for: ", 0),
              0u);
}

TEST(DisplayResults, FlagsByNameTheLaterWinning)
{
    // The flags are keyed by their Name attribute and not by the element name, so A and B are the
    // same flag. The later one replaces colour and score together.
    const auto quality = readDisplayResultsXml(
        L"<DisplayResults ColoredGeneralQualityFlag=\"Yellow\"><QualityFlags>"
        L"<A Name=\"Focus\" Color=\"Red\" Score=\"1\"/><B Name=\"Focus\" Color=\"Green\" Score=\"2\"/>"
        L"<C Name=\"Drops\" Color=\"Yellow\" Score=\"3\"/></QualityFlags></DisplayResults>");
    EXPECT_EQ(quality.generalFlag, L"Yellow");
    ASSERT_EQ(quality.flags.size(), 2u);
    EXPECT_EQ(quality.flags.at(L"Focus"), std::make_pair(std::wstring(L"Green"), std::wstring(L"2")));
    // A form without the QualityFlags element is refused; an absent list is not taken for an empty
    // one.
    EXPECT_THROW(readDisplayResultsXml(L"<DisplayResults ColoredGeneralQualityFlag=\"Green\"/>"), std::exception);
}

TEST(ExperimentDetails, CompleteForm)
{
    const auto read = readExperimentDetailsXml(
        wide(experimentDetailsXml(completeDetailsElements(), {{"A1", "B1"}, {"C1"}})));
    const auto& d = read.details;
    EXPECT_EQ(d.experimentId, L"EXP-1");
    EXPECT_EQ(d.softwareVersion, L"2.1.0.4");
    EXPECT_EQ(d.softwareVersionNumber, (Vostra::LibUtils::VostraVersion{2, 1, 0, 4}));
    EXPECT_EQ(d.timestamp, L"2026-12-01 10:00");
    EXPECT_EQ(d.userName, L"ana");
    EXPECT_EQ(d.scannerType, L"Kavri4");
    EXPECT_TRUE(d.isOfficialTemplate);
    EXPECT_EQ(d.chipHolderId, L"H-1");
    EXPECT_EQ(read.poolings, (std::vector<std::vector<std::wstring>>{{L"A1", L"B1"}, {L"C1"}}));
}

TEST(ExperimentDetails, MissingOptionalElementsTakeTheirDefaults)
{
    std::vector<std::pair<std::string, std::string>> required{
        {"ExperimentID", "E"}, {"SerialNumber", "S"}, {"ScannerResolution", "R"}, {"Timestamp", "T"}, {"UserName", "U"}};
    const auto read = readExperimentDetailsXml(wide(experimentDetailsXml(required)));
    EXPECT_EQ(read.details.softwareVersion, L"Unknown");
    EXPECT_EQ(read.details.softwareVersionNumber, (Vostra::LibUtils::VostraVersion{0, 0, 0, 3}));
    EXPECT_EQ(read.details.softwareCommercialName, L"Unknown");
    EXPECT_EQ(read.details.scannerType, L"Kavri3");
    EXPECT_EQ(read.details.mixName, L"n.a.");
    EXPECT_EQ(read.details.kitName, L"n.a.");
    EXPECT_FALSE(read.details.isOfficialTemplate);
    EXPECT_TRUE(read.poolings.empty());
    EXPECT_EQ(read.regulatoryUid, L"");

    struct Case {
        const char* text;
        bool official;
    };
    // The flag is true for "1" and "true", with blanks around them allowed. Other texts, even
    // "True" and "2", read as false and raise no error.
    for (const auto& c : {Case{"1", true}, Case{"true", true}, Case{" true ", true}, Case{"0", false},
                          Case{"false", false}, Case{"True", false}, Case{"yes", false}, Case{"2", false}}) {
        auto elements = required;
        elements.emplace_back("IsOfficialTemplate", c.text);
        EXPECT_EQ(readExperimentDetailsXml(wide(experimentDetailsXml(elements))).details.isOfficialTemplate, c.official)
            << c.text;
    }
}

TEST(ExperimentDetails, AFailureKeepsWhatWasReadBeforeItAndWarnsOnce)
{
    // The capture has to exist before the reading, otherwise the warning would be missed.
    LogCapture log;
    auto elements = completeDetailsElements();
    elements.erase(elements.begin() + 5); // Timestamp
    elements.emplace_back("RegulatoryUid", "uid-1");
    const auto read = readExperimentDetailsXml(wide(experimentDetailsXml(elements, {{"A1", "B1"}})));
    EXPECT_EQ(read.details.experimentId, L"EXP-1");
    EXPECT_EQ(read.details.scannerResolution, L"5.3");
    EXPECT_EQ(read.details.softwareVersionNumber, (Vostra::LibUtils::VostraVersion{2, 1, 0, 4}));
    EXPECT_EQ(read.details.softwareCommercialName, L"Reader");
    // Fields after the failing element stay empty and do not get their defaults: the scanner type
    // is "" here and not "Kavri3". An empty text thus differs from "n.a." or "Unknown", which
    // stand for an absent optional element.
    EXPECT_EQ(read.details.userName, L"");
    EXPECT_EQ(read.details.scannerType, L"");
    EXPECT_EQ(read.details.mixName, L"");
    EXPECT_TRUE(read.poolings.empty());
    // The uid is present in the form, but it is read after the timestamp and so is lost with the
    // failure.
    EXPECT_EQ(read.regulatoryUid, L"");
    EXPECT_EQ(log.count(L"Unable to parse experiment details"), 1u);

    // A syntax error leaves even the experiment id empty, although its element is complete, and it
    // does not throw.
    const auto broken = readExperimentDetailsXml(L"<ExperimentDetails><ExperimentID>x</Exp");
    EXPECT_EQ(broken.details.experimentId, L"");
}
