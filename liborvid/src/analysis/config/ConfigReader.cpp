/*
 * Builds a Config from a YAML stream or file. parse starts from a default Config and overwrites
 * the members whose keys are present, so a missing key keeps its default. configFromYaml wraps it,
 * turns parsing failures into RuntimeError and then has the values checked; readConfigFile adds
 * opening the file and naming the configuration.
 */
#include "liborvid/analysis/ConfigReader.h"

#include "ChipModelNames.h"
#include "ConfigFields.h"
#include "ConfigValidation.h"

#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <type_traits>

namespace Vostra::LibOrvid::Analysis {
namespace {

// The fallback for plain values. A text that does not convert makes as<T> throw, which
// configFromYaml translates.
template <class T> void readValue(const YAML::Node& node, T& member)
{
    member = node.as<T>();
}

// A text of the file is UTF-8: other bytes would not survive the writer, which replaces them.
std::string readText(const YAML::Node& node)
{
    std::string text = node.as<std::string>();
    LibUtils::utf8ToWide(text); // throws on bytes that are no UTF-8
    return text;
}

void readValue(const YAML::Node& node, std::string& member)
{
    member = readText(node);
}

template <class T> void readValue(const YAML::Node& node, boost::optional<T>& member)
{
    // Goes through a plain value so that an optional text reaches the string overload and its
    // UTF-8 check. That overload must stay declared above, or the generic one would be taken.
    T value{};
    readValue(node, value);
    member = std::move(value);
}

void readValue(const YAML::Node& node, ChipType& member)
{
    member = chipTypeFromYamlName(LibUtils::utf8ToWide(node.as<std::string>()));
}

// Reads the member stored under the key; a grey level becomes a fraction of the full scale.
class FieldReader {
public:
    FieldReader(const YAML::Node& root, Config& config) : m_root(root), m_config(config) {}

    template <class Member, class Presence>
    void operator()(const char* key, Member Config::*member, const Presence&) const
    {
        const YAML::Node value = m_root[key];
        // A key that is present without a value counts as defined and goes on to the conversion.
        if (!value.IsDefined()) {
            return;
        }
        if constexpr (std::is_same_v<Presence, ConfigFields::AsGreyLevel>) {
            // Read as an integer and not clamped here: 65535 gives 1.0 and a larger number gives
            // more than 1.
            m_config.*member = static_cast<double>(value.as<std::uint64_t>()) / 65535.0;
        } else {
            readValue(value, m_config.*member);
        }
    }

private:
    const YAML::Node& m_root;
    Config& m_config;
};

std::map<std::uint64_t, ChannelConfig> readChannels(const YAML::Node& items)
{
    std::map<std::uint64_t, ChannelConfig> channels;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const YAML::Node item = items[i];
        // The name and the number are required, and a missing one throws; the two limits are
        // optional.
        ChannelConfig channel(readText(item["name"]));
        if (const YAML::Node minimum = item["m_drop_fluo_min"]; minimum.IsDefined()) {
            channel.m_drop_fluo_min = minimum.as<double>();
        }
        if (const YAML::Node maximum = item["m_drop_fluo_max"]; maximum.IsDefined()) {
            channel.m_drop_fluo_max = maximum.as<double>();
        }
        // If a number occurs twice, the later entry replaces the earlier one.
        channels.insert_or_assign(item["number"].as<std::uint64_t>(), std::move(channel));
    }
    return channels;
}

Config parse(std::istream& stream)
{
    const YAML::Node root = YAML::Load(stream);
    Config config;
    ConfigFields::forEach(FieldReader(root, config));
    // A channel list in the file replaces the default channel 0 as a whole; nothing is merged.
    if (const YAML::Node channels = root["channels"]; channels.IsDefined()) {
        config.channels = readChannels(channels);
    }
    return config;
}

} // namespace

Config configFromYaml(std::istream& stream)
{
    VEXOR_EXPECTS(!stream.fail());
    Config config;
    try {
        config = parse(stream);
    } catch (const YAML::ParserException&) {
        throw LibUtils::RuntimeError(L"Invalid YAML file");
    } catch (...) {
        // Covers everything but syntax errors, such as values of the wrong type and text that is
        // not UTF-8.
        throw LibUtils::RuntimeError(L"Unable to parse stream");
    }
    // Stands outside the try block, so its own exceptions reach the caller unchanged.
    refuseUnreadableValues(config);
    return config;
}

Config readConfigFile(const std::wstring& path)
{
    const std::filesystem::path file(LibUtils::wideToUtf8(path));
    std::error_code error;
    // With the error code a failed lookup returns false instead of throwing, so a missing path and
    // a directory both break the contract.
    VEXOR_EXPECTS(std::filesystem::is_regular_file(file, error));
    std::ifstream stream(file, std::ios::in | std::ios::binary);
    if (!stream.is_open()) {
        throw LibUtils::RuntimeError(L"Unable to open file " + path);
    }
    Config config = configFromYaml(stream);
    // Only the last path component: "a/b.yaml" gives "b.yaml".
    config.name = LibUtils::utf8ToWide(file.filename().string());
    return config;
}

} // namespace Vostra::LibOrvid::Analysis
