#include "AnalysisResultsValues.h"

#include "liborvidqt/io/zvx/FormNumbers.h"
#include "libutils/RuntimeError.h"

#include <QString>

#include <cmath>
#include <limits>

namespace Vostra::LibOrvidQt::IO::AnalysisResultsValues {

namespace {

using nlohmann::json;

// A JSON number as an integer of T, fractions cut toward zero; RuntimeError for a number
// outside T, the JSON library's type error for anything but a number.
template <class T> T integerIn(const json& value, const char* what)
{
    long double number = 0;
    if (value.is_number_unsigned()) {
        number = static_cast<long double>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        number = static_cast<long double>(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        number = std::trunc(static_cast<long double>(value.get<double>()));
    } else {
        return value.get<T>();
    }
    if (!(number >= static_cast<long double>(std::numeric_limits<T>::min()) &&
          number <= static_cast<long double>(std::numeric_limits<T>::max()))) {
        throw LibUtils::RuntimeError(L"Invalid analysis results: " + QString::fromUtf8(what).toStdWString() +
                                     L" out of range");
    }
    if (value.is_number_unsigned()) {
        return static_cast<T>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return static_cast<T>(value.get<std::int64_t>());
    }
    return static_cast<T>(number);
}

} // namespace

std::uint32_t artifactCoordinate(const json& value, const char* name)
{
    return integerIn<std::uint32_t>(value, name);
}

Data::ArtifactPositions::value_type artifactPosition(const json& x, const json& y)
{
    const auto column = artifactCoordinate(x, "artifact x");
    return {column, artifactCoordinate(y, "artifact y")};
}

std::int32_t dropletCoordinate(const json& value, const char* name)
{
    return integerIn<std::int32_t>(value, name);
}

LibUtils::Point<std::int32_t, 2> dropletPosition(const json& x, const json& y)
{
    const auto column = dropletCoordinate(x, "droplet x");
    return LibUtils::Point<std::int32_t, 2>(column, dropletCoordinate(y, "droplet y"));
}

std::int64_t dropletDataVersion(const json* version, bool hasDroplets)
{
    const std::int64_t read = version ? integerIn<std::int64_t>(*version, "version") : 1;
    if (read < 0 && hasDroplets) {
        throw LibUtils::RuntimeError(L"Invalid analysis results: negative version");
    }
    return read;
}

bool renumbersChannels(std::int64_t version, std::size_t memberCount)
{
    return version == 1 && memberCount == 3;
}

std::size_t fluorescenceChannel(const std::string& key)
{
    // Keys of a few digits, as every archive writes them, without the detour through a wide text.
    constexpr std::size_t fewDigits = 9; // below 2^32 whatever the digits
    if (!key.empty() && key.size() <= fewDigits && key.find_first_not_of("0123456789") == std::string::npos) {
        std::size_t channel = 0;
        for (const char digit : key) {
            channel = channel * 10 + static_cast<std::size_t>(digit - '0');
        }
        return channel;
    }
    return formStoul(QString::fromStdString(key).toStdWString());
}

std::uint64_t fluorescenceValue(const json& value)
{
    const auto read = integerIn<std::uint64_t>(value, "fluorescence");
    if (read > LibOrvid::largestFluorescence) {
        throw LibUtils::RuntimeError(L"Invalid analysis results: fluorescence " + std::to_wstring(read) + L" above " +
                                     std::to_wstring(LibOrvid::largestFluorescence));
    }
    return read;
}

void addFluorescence(LibOrvid::FluorescenceMap& fluorescence, const std::string& key, const json& value,
                     bool renumber)
{
    const std::size_t channel = fluorescenceChannel(key);
    const auto read = fluorescenceValue(value);
    fluorescence[renumber ? 2 * channel : channel] = read;
}

} // namespace Vostra::LibOrvidQt::IO::AnalysisResultsValues
