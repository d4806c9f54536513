// Seeds of the plot settings reader: the writer's text of the default plot sets of three and
// six channels and of empty lists, and a hand-written form (entries out of order, a repeated
// cell, floats, extra members, no "scale_linear").

#include "SeedFolder.h"

#include "liborvidqt/io/PlotSetsJson.h"

using namespace Vostra::LibOrvidQt;

VEXOR_FUZZ_SEEDS(plotsets_json)
{
    seeds.add("empty.zvp", IO::writePlotSetsJson(Data::PlotSets()));
    seeds.add("three-channels.zvp", IO::writePlotSetsJson(Data::makeDefaultPlotSets({0, 2, 4})));
    seeds.add("six-channels.zvp", IO::writePlotSetsJson(Data::makeDefaultPlotSets({0, 1, 2, 3, 4, 5})));
    seeds.add("by-hand.zvp",
              R"({"histogram_sets": [[{"plot": {"y": 1, "x": 0}, "params": {"y_channel": 2.9}},)"
              R"( {"plot": {"x": 0, "y": 1}, "params": {"scale_linear": false, "y_channel": 4, "bounds": [0, 1]}}], []],)"
              R"( "dotplot1d_sets": [[{"params": {"y_channel": 0}, "plot": {"x": 1e1, "y": 0}, "extra": 1}]],)"
              R"( "dotplot2d_sets": [[{"plot": {"x": 1, "y": 0}, "params": {"x_channel": 5, "y_channel": 0}},)"
              R"( {"plot": {"x": 0, "y": 0}, "params": {"x_channel": 0, "y_channel": -1}}]], "note": null})");
}
