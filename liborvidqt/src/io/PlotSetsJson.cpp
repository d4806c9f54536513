#include "liborvidqt/io/PlotSetsJson.h"

#include "io/JsonReaders.h"

#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

namespace {

using Data::Dotplot1DSet;
using Data::Dotplot2DSet;
using Data::HistogramPlotSet;
using Data::PlotPosition;
using nlohmann::json;

const char* const histogramSetsKey = "histogram_sets";
const char* const dotplot1DSetsKey = "dotplot1d_sets";
const char* const dotplot2DSetsKey = "dotplot2d_sets";

// Reading: the params of each family.

boost::optional<Dotplot1DSet> readDotplot1DParams(const json& params)
{
    const auto channel = readJsonKey<std::size_t>(params, "y_channel");
    if (!channel) {
        return boost::none;
    }
    Dotplot1DSet plot;
    plot.y_channel = *channel;
    return plot;
}

boost::optional<Dotplot2DSet> readDotplot2DParams(const json& params)
{
    const auto channels = combineJsonReaders(jsonKey<std::size_t>(params, "x_channel"),
                                             jsonKey<std::size_t>(params, "y_channel"));
    if (!channels) {
        return boost::none;
    }
    Dotplot2DSet plot;
    std::tie(plot.x_channel, plot.y_channel) = *channels;
    return plot;
}

boost::optional<HistogramPlotSet> readHistogramParams(const json& params)
{
    if (!params.is_object()) {
        return boost::none;
    }
    // Optional: a histogram without it has a linear count axis.
    const bool scaleLinear = readJsonKey<bool>(params, "scale_linear").value_or(true);
    const auto channel = readJsonKey<std::size_t>(params, "y_channel");
    if (!channel) {
        return boost::none;
    }
    HistogramPlotSet plot;
    plot.y_channel = *channel;
    plot.scale_linear = scaleLinear;
    return plot;
}

boost::optional<PlotPosition> readCell(const json& plot)
{
    const auto cell = combineJsonReaders(jsonKey<std::size_t>(plot, "x"), jsonKey<std::size_t>(plot, "y"));
    if (!cell) {
        return boost::none;
    }
    return PlotPosition{std::get<0>(*cell), std::get<1>(*cell)};
}

// A page of entries {"plot": cell, "params": record}; the last entry for a cell wins.
template <class Record, class ParamsReader>
boost::optional<std::map<PlotPosition, Record, Data::DummyPointCompare>> readPage(const json& page,
                                                                                  ParamsReader readParams)
{
    if (!page.is_array()) {
        return boost::none;
    }
    std::map<PlotPosition, Record, Data::DummyPointCompare> plots;
    for (const auto& entry : page) {
        auto plot = combineJsonReaders(jsonKey(entry, "plot", readCell), jsonKey(entry, "params", readParams));
        if (!plot) {
            return boost::none;
        }
        plots[std::get<0>(*plot)] = std::move(std::get<1>(*plot));
    }
    return plots;
}

template <class Record, class ParamsReader> auto pageListReader(const json& document, const char* key,
                                                                ParamsReader readParams)
{
    return jsonKey(document, key, [readParams](const json& pages) {
        return readJsonArray(pages, [readParams](const json& page) { return readPage<Record>(page, readParams); });
    });
}

// Writing.

json paramsToJson(const HistogramPlotSet& plot)
{
    return {{"scale_linear", plot.scale_linear}, {"y_channel", plot.y_channel}};
}

json paramsToJson(const Dotplot1DSet& plot)
{
    return {{"y_channel", plot.y_channel}};
}

json paramsToJson(const Dotplot2DSet& plot)
{
    return {{"x_channel", plot.x_channel}, {"y_channel", plot.y_channel}};
}

template <class Page> json pagesToJson(const std::vector<Page>& pages)
{
    json list = json::array();
    for (const auto& page : pages) {
        json entries = json::array();
        for (const auto& [cell, plot] : page) {
            entries.push_back({{"params", paramsToJson(plot)}, {"plot", {{"x", cell[0]}, {"y", cell[1]}}}});
        }
        list.push_back(std::move(entries));
    }
    return list;
}

} // namespace

boost::optional<Data::PlotSets> readPlotSetsJson(const std::string& text)
{
    try {
        const json document = parseJsonDocument(text);
        auto lists = combineJsonReaders(pageListReader<HistogramPlotSet>(document, histogramSetsKey, readHistogramParams),
                                        pageListReader<Dotplot1DSet>(document, dotplot1DSetsKey, readDotplot1DParams),
                                        pageListReader<Dotplot2DSet>(document, dotplot2DSetsKey, readDotplot2DParams));
        if (!lists) {
            return boost::none;
        }
        auto& [histograms, dotplots1D, dotplots2D] = *lists;
        return Data::PlotSets(std::move(histograms), std::move(dotplots1D), std::move(dotplots2D));
    } catch (...) {
        return boost::none;
    }
}

std::string writePlotSetsJson(const Data::PlotSets& plotSets)
{
    json document = json::object();
    document[histogramSetsKey] = pagesToJson(plotSets.histogramSets());
    document[dotplot1DSetsKey] = pagesToJson(plotSets.dotplot1DSets());
    document[dotplot2DSetsKey] = pagesToJson(plotSets.dotplot2DSets());
    return dumpJsonDocument(document, 2);
}

} // namespace Vostra::LibOrvidQt::IO
