/*
 * Serves fixed tables for the channels (colour and name by channel id) and for the sample types,
 * and converts between a sample type's letter code and its number. The number is the code's place
 * in the table, so reordering sampleTypeCodes() changes what every stored number means.
 */
#include "liborvidqt/data/Channels.h"

#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <algorithm>

namespace Vostra::LibOrvidQt {

// The tables are made on first use and never destroyed, so that code running at process exit
// (pool threads, static destructors) can still read them.

const std::map<std::size_t, std::wstring>& channelColorIds()
{
    static const auto* const table = new std::map<std::size_t, std::wstring>{
        {0, L"#FF2f39c0"}, {1, L"#FF1ca3a8"}, {2, L"#FF188818"},
        {3, L"#FFf0e23a"}, {4, L"#FFc12a22"}, {5, L"#FF68092f"}};
    return *table;
}

const std::map<std::size_t, std::wstring>& channelColorNames()
{
    static const auto* const table = new std::map<std::size_t, std::wstring>{
        {0, L"Blue"}, {1, L"Teal"}, {2, L"Green"}, {3, L"Yellow"}, {4, L"Red"}, {5, L"Infra-Red"}};
    return *table;
}

const std::vector<std::wstring>& sampleTypeCodes()
{
    static const auto* const codes = new std::vector<std::wstring>{L"U", L"N", L"P", L"S"};
    return *codes;
}

// Inverse of sampleTypeCode(): "P" stands third in the table and gives 2. The match is exact, so
// "p" or an empty text throws.
int sampleTypeFromString(const std::wstring& text)
{
    const auto& codes = sampleTypeCodes();
    const auto found = std::find(codes.begin(), codes.end(), text);
    if (found == codes.end()) {
        throw LibUtils::RuntimeError(L"Invalid Type string: " + text);
    }
    return static_cast<int>(found - codes.begin());
}

std::wstring sampleTypeCode(int type)
{
    // With four codes the accepted range is 0 to 3; a type from outside has to be checked before
    // it gets here.
    VEXOR_EXPECTS(type >= 0 && type < static_cast<int>(sampleTypeCodes().size()));
    return sampleTypeCodes()[static_cast<std::size_t>(type)];
}

const QString& temporaryFileSuffix()
{
    static const auto* const suffix = new QString(QStringLiteral(".bak"));
    return *suffix;
}

} // namespace Vostra::LibOrvidQt
