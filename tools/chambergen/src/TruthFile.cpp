// The truth of a generated chamber as JSON.

#include "chambergen/ChamberGenerator.h"
#include "libutils/BoundedJson.h"

#include <nlohmann/json.hpp>

namespace Vostra::ChamberGen {

namespace {

nlohmann::json pointToJson(const LibUtils::SizePoint& p)
{
    return nlohmann::json::array({p.x(), p.y()});
}

LibUtils::SizePoint pointFromJson(const nlohmann::json& j)
{
    return {j.at(0).get<std::size_t>(), j.at(1).get<std::size_t>()};
}

} // namespace

std::string truthToJson(const ChamberTruth& truth)
{
    nlohmann::json j;
    j["field_size"] = pointToJson(truth.fieldSize);
    j["chamber_top_left"] = pointToJson(truth.chamberTopLeft);
    j["chamber_size"] = pointToJson(truth.chamberSize);
    j["positives"] = truth.positives;
    j["ordinary_droplets"] = truth.ordinaryDroplets();
    auto& droplets = j["droplets"] = nlohmann::json::array();
    for (const auto& d : truth.droplets) {
        droplets.push_back({{"x", d.x},
                            {"y", d.y},
                            {"diameter", d.diameter},
                            {"positive", d.positive},
                            {"saturated", d.saturated},
                            {"coalesced", d.coalesced}});
    }
    auto& artefacts = j["artefacts"] = nlohmann::json::array();
    for (const auto& a : truth.artefacts) {
        artefacts.push_back({{"x", a.x}, {"y", a.y}, {"radius", a.radius}});
    }
    return j.dump();
}

ChamberTruth truthFromJson(const std::string& text)
{
    const auto j = Vostra::LibUtils::parseBoundedJson(text);
    ChamberTruth truth;
    truth.fieldSize = pointFromJson(j.at("field_size"));
    truth.chamberTopLeft = pointFromJson(j.at("chamber_top_left"));
    truth.chamberSize = pointFromJson(j.at("chamber_size"));
    truth.positives = j.at("positives").get<std::vector<std::size_t>>();
    for (const auto& d : j.at("droplets")) {
        truth.droplets.push_back({d.at("x").get<double>(), d.at("y").get<double>(), d.at("diameter").get<double>(),
                                  d.at("positive").get<std::vector<bool>>(), d.at("saturated").get<bool>(),
                                  d.at("coalesced").get<bool>()});
    }
    for (const auto& a : j.at("artefacts")) {
        truth.artefacts.push_back({a.at("x").get<double>(), a.at("y").get<double>(), a.at("radius").get<double>()});
    }
    return truth;
}

} // namespace Vostra::ChamberGen
