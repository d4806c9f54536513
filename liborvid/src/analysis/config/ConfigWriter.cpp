#include "liborvid/analysis/ConfigWriter.h"

#include "ChipModelNames.h"
#include "ConfigFields.h"

#include "libutils/Rounding.h"
#include "libutils/TextConversion.h"

#include <yaml-cpp/yaml.h>

#include <limits>

namespace Vostra::LibOrvid::Analysis {
namespace {

template <class T> void writeValue(YAML::Emitter& out, const T& value)
{
    out << value;
}

void writeValue(YAML::Emitter& out, ChipType value)
{
    out << LibUtils::wideToUtf8(yamlNameOf(value));
}

// Emits one key and its value when the key belongs in the file.
class FieldWriter {
public:
    FieldWriter(YAML::Emitter& out, const Config& config) : m_out(out), m_config(config) {}

    template <class Member> void operator()(const char* key, Member Config::*member, const ConfigFields::Always&) const
    {
        emit(key, m_config.*member);
    }

    template <class Member, class Leader>
    void operator()(const char* key, Member Config::*member, const ConfigFields::WhenSet<Leader>& presence) const
    {
        if (m_config.*presence.leader) {
            emit(key, m_config.*member);
        }
    }

    void operator()(const char* key, boost::optional<double> Config::*member, const ConfigFields::AsGreyLevel&) const
    {
        if (const auto& fraction = m_config.*member) {
            const std::uint64_t level = LibUtils::roundToSize(65535.0 * *fraction);
            emit(key, level);
        }
    }

private:
    template <class T> void emit(const char* key, const T& value) const
    {
        m_out << YAML::Key << key << YAML::Value;
        writeValue(m_out, value);
    }

    template <class T> void emit(const char* key, const boost::optional<T>& value) const
    {
        if (value) {
            emit(key, *value);
        }
    }

    YAML::Emitter& m_out;
    const Config& m_config;
};

void writeChannels(YAML::Emitter& out, const std::map<std::uint64_t, ChannelConfig>& channels)
{
    out << YAML::Key << "channels" << YAML::Value << YAML::BeginSeq;
    for (const auto& [number, channel] : channels) {
        out << YAML::BeginMap;
        out << YAML::Key << "number" << YAML::Value << number;
        out << YAML::Key << "name" << YAML::Value << channel.name;
        if (channel.m_drop_fluo_min) {
            out << YAML::Key << "m_drop_fluo_min" << YAML::Value << *channel.m_drop_fluo_min;
        }
        if (channel.m_drop_fluo_max) {
            out << YAML::Key << "m_drop_fluo_max" << YAML::Value << *channel.m_drop_fluo_max;
        }
        out << YAML::EndMap;
    }
    out << YAML::EndSeq;
}

} // namespace

std::string configToYaml(const Config& config)
{
    YAML::Emitter out;
    out.SetDoublePrecision(std::numeric_limits<double>::max_digits10);
    out.SetFloatPrecision(std::numeric_limits<float>::max_digits10);
    out << YAML::BeginMap;
    ConfigFields::forEach(FieldWriter(out, config));
    writeChannels(out, config.channels);
    out << YAML::EndMap;
    return out.c_str();
}

} // namespace Vostra::LibOrvid::Analysis
