#include "AnalysisResultsStream.h"

#include "AnalysisResultsValues.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>

namespace Vostra::LibOrvidQt::IO {

namespace {

using nlohmann::json;
namespace Values = AnalysisResultsValues;

// Which members of the droplet or artefact being read were met.
struct MetMembers {
    bool x = false;
    bool y = false;
    bool fluo = false;
};

// Converts each value as it comes, with the conversions of the document readers. Gives up
// (returns false, or lets a conversion's failure out) on anything outside the usual form:
// the document readers then decide, in their own order, what the text gives.
class AnalysisResultsHandler final : public nlohmann::json_sax<json> {
public:
    explicit AnalysisResultsHandler(std::size_t expectedDroplets) { m_data.droplets.reserve(expectedDroplets); }

    bool null() override { return scalar(json(nullptr)); }
    bool boolean(bool value) override { return scalar(json(value)); }
    bool number_integer(number_integer_t value) override { return scalar(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(json(value)); }
    bool string(string_t& value) override { return scalar(json(value)); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override
    {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        switch (m_next) {
        case Value::Document:
            return enter(Scope::Document);
        case Value::Data:
            return enter(Scope::Data);
        case Value::Droplet:
            m_data.droplets.emplace_back();
            m_met = {};
            return enter(Scope::Droplet);
        case Value::Artifact:
            m_data.artifacts.emplace_back();
            m_met = {};
            return enter(Scope::Artifact);
        case Value::Fluo:
            return enter(Scope::Fluo);
        case Value::Ignored:
            m_skipDepth = 1;
            return true;
        default:
            return false;
        }
    }

    bool end_object() override
    {
        if (m_skipDepth > 0) {
            return leaveSkipped();
        }
        const auto scope = m_scopes.back();
        if ((scope == Scope::Droplet && !(m_met.x && m_met.y && m_met.fluo)) ||
            (scope == Scope::Artifact && !(m_met.x && m_met.y))) {
            return false;
        }
        return leave();
    }

    bool start_array(std::size_t) override
    {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        switch (m_next) {
        case Value::Droplets:
            return enter(Scope::Droplets);
        case Value::Artifacts:
            return enter(Scope::Artifacts);
        case Value::Ignored:
            m_skipDepth = 1;
            return true;
        default:
            return false;
        }
    }

    bool end_array() override { return m_skipDepth > 0 ? leaveSkipped() : leave(); }

    bool key(string_t& key) override
    {
        if (m_skipDepth > 0) {
            return true;
        }
        switch (m_scopes.back()) {
        case Scope::Document:
            return expect(key == "data" ? once(m_hasData, Value::Data) : Value::Ignored);
        case Scope::Data:
            if (key == "version") {
                return expect(once(m_hasVersion, Value::Version));
            }
            if (key == "droplets") {
                return expect(once(m_hasDroplets, Value::Droplets));
            }
            if (key == "artifacts") {
                return expect(once(m_hasArtifacts, Value::Artifacts));
            }
            return expect(Value::Ignored);
        case Scope::Droplet:
            if (key == "fluo") {
                return expect(once(m_met.fluo, Value::Fluo));
            }
            return positionKey(key);
        case Scope::Artifact:
            return positionKey(key);
        case Scope::Fluo:
            m_channel = Values::fluorescenceChannel(key);
            // Two keys of one channel ("1", "01"): the document takes them in key order.
            return expect(m_data.droplets.back().fluorescence.count(m_channel) == 0 ? Value::FluoMember : Value::None);
        default:
            return false;
        }
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    // After the whole text: the version, and with it the legacy channel numbers.
    boost::optional<ChamberDropletData> result()
    {
        if (!m_hasData || !m_hasDroplets) {
            return boost::none;
        }
        const auto version = Values::dropletDataVersion(m_hasVersion ? &m_version : nullptr, !m_data.droplets.empty());
        for (auto& droplet : m_data.droplets) {
            if (Values::renumbersChannels(version, droplet.fluorescence.size())) {
                LibOrvid::FluorescenceMap renumbered;
                for (const auto& [channel, value] : droplet.fluorescence) {
                    renumbered.emplace_hint(renumbered.end(), 2 * channel, value);
                }
                droplet.fluorescence = std::move(renumbered);
            }
        }
        return std::move(m_data);
    }

private:
    enum class Scope { Document, Data, Droplets, Artifacts, Droplet, Artifact, Fluo };
    enum class Value { Document, Data, Version, Droplets, Artifacts, Droplet, Artifact, X, Y, Fluo, FluoMember, Ignored, None };

    bool enter(Scope scope)
    {
        m_scopes.push_back(scope);
        m_next = elementOf(scope);
        return true;
    }

    bool leave()
    {
        m_scopes.pop_back();
        m_next = m_scopes.empty() ? Value::None : elementOf(m_scopes.back());
        return true;
    }

    bool leaveSkipped()
    {
        if (--m_skipDepth == 0) {
            m_next = elementOf(m_scopes.back());
        }
        return true;
    }

    // What an array holds; in an object a key comes before every value.
    static Value elementOf(Scope scope)
    {
        return scope == Scope::Droplets ? Value::Droplet : scope == Scope::Artifacts ? Value::Artifact : Value::None;
    }

    bool expect(Value value)
    {
        m_next = value;
        return value != Value::None;
    }

    // A member met twice gives up: the document keeps only the later one.
    static Value once(bool& met, Value value)
    {
        if (met) {
            return Value::None;
        }
        met = true;
        return value;
    }

    bool positionKey(const std::string& key)
    {
        if (key == "x") {
            return expect(once(m_met.x, Value::X));
        }
        if (key == "y") {
            return expect(once(m_met.y, Value::Y));
        }
        return expect(Value::Ignored);
    }

    bool scalar(json value)
    {
        if (m_skipDepth > 0) {
            return true;
        }
        const bool inDroplet = !m_scopes.empty() && m_scopes.back() == Scope::Droplet;
        switch (m_next) {
        case Value::Version:
            m_version = std::move(value);
            break;
        case Value::X:
            if (inDroplet) {
                m_data.droplets.back().position[0] = Values::dropletCoordinate(value, "droplet x");
            } else {
                m_data.artifacts.back().first = Values::artifactCoordinate(value, "artifact x");
            }
            break;
        case Value::Y:
            if (inDroplet) {
                m_data.droplets.back().position[1] = Values::dropletCoordinate(value, "droplet y");
            } else {
                m_data.artifacts.back().second = Values::artifactCoordinate(value, "artifact y");
            }
            break;
        case Value::Fluo:
            if (!value.is_null()) {
                return false;
            }
            break;
        case Value::FluoMember:
            m_data.droplets.back().fluorescence.emplace(m_channel, Values::fluorescenceValue(value));
            break;
        case Value::Ignored:
            break;
        default:
            return false;
        }
        m_next = elementOf(m_scopes.back());
        return true;
    }

    std::vector<Scope> m_scopes;
    Value m_next = Value::Document;
    std::size_t m_skipDepth = 0;
    bool m_hasData = false;
    bool m_hasVersion = false;
    bool m_hasDroplets = false;
    bool m_hasArtifacts = false;
    MetMembers m_met;
    std::size_t m_channel = 0;
    json m_version;
    ChamberDropletData m_data;
};

// Room for the droplets the text seems to hold, each of which names its "fluo"; never more
// than the shortest droplet text allows.
std::size_t expectedDroplets(const QByteArray& text)
{
    constexpr int shortestDroplet = 25; // {"x":0,"y":0,"fluo":null}
    return static_cast<std::size_t>(std::min(text.count("\"fluo\""), text.size() / shortestDroplet));
}

} // namespace

boost::optional<ChamberDropletData> streamAnalysisResults(const QByteArray& text)
{
    try {
        AnalysisResultsHandler handler(expectedDroplets(text));
        if (!json::sax_parse(text.constBegin(), text.constEnd(), &handler, json::input_format_t::json, true, false)) {
            return boost::none;
        }
        return handler.result();
    } catch (const std::exception&) {
        // A value the conversions refuse: the document readers give the failure they meet first.
        return boost::none;
    }
}

} // namespace Vostra::LibOrvidQt::IO
