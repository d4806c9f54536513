#include "liborvidqt/io/JsonTextLimit.h"
#include "liborvidqt/io/PlotSetsJson.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace Vostra::LibOrvidQt;
using namespace Vostra::LibOrvidQt::Data;

HistogramPlotSet histogram(std::size_t channel, bool linear)
{
    HistogramPlotSet plot;
    plot.y_channel = channel;
    plot.scale_linear = linear;
    return plot;
}

Dotplot1DSet dotplot1D(std::size_t channel)
{
    Dotplot1DSet plot;
    plot.y_channel = channel;
    return plot;
}

Dotplot2DSet dotplot2D(std::size_t x, std::size_t y)
{
    Dotplot2DSet plot;
    plot.x_channel = x;
    plot.y_channel = y;
    return plot;
}

// A document of the three lists, each given as JSON text.
std::string plotSetsDocument(const std::string& histograms, const std::string& dotplots1D = "[]",
                             const std::string& dotplots2D = "[]")
{
    return R"({"histogram_sets": )" + histograms + R"(, "dotplot1d_sets": )" + dotplots1D +
           R"(, "dotplot2d_sets": )" + dotplots2D + "}";
}

const std::string emptyDocument = R"({
  "dotplot1d_sets": [],
  "dotplot2d_sets": [],
  "histogram_sets": []
})";

TEST(PlotSetsJson, WritesPagesInCellOrderWithoutBoundsAndReadsThemBackTheSame)
{
    auto bounded = dotplot2D(0, 2);
    bounded.bounds = PlotBounds(0, 100, 5, 50);
    // Inserted out of order: the file lists the cells by row, then by column.
    Dotplot2DPage page2D;
    page2D[PlotPosition{1U, 0U}] = dotplot2D(4, 3);
    page2D[PlotPosition{0U, 1U}] = dotplot2D(2, 4);
    page2D[PlotPosition{0U, 0U}] = bounded;
    HistogramPage histograms;
    histograms[PlotPosition{0U, 1U}] = histogram(2, false);
    histograms[PlotPosition{0U, 0U}] = histogram(0, true);
    const PlotSets plotSets({histograms, HistogramPage()}, {{{PlotPosition{2U, 3U}, dotplot1D(5)}}}, {page2D});

    const std::string expected = R"({
  "dotplot1d_sets": [
    [
      {
        "params": {
          "y_channel": 5
        },
        "plot": {
          "x": 2,
          "y": 3
        }
      }
    ]
  ],
  "dotplot2d_sets": [
    [
      {
        "params": {
          "x_channel": 0,
          "y_channel": 2
        },
        "plot": {
          "x": 0,
          "y": 0
        }
      },
      {
        "params": {
          "x_channel": 2,
          "y_channel": 4
        },
        "plot": {
          "x": 0,
          "y": 1
        }
      },
      {
        "params": {
          "x_channel": 4,
          "y_channel": 3
        },
        "plot": {
          "x": 1,
          "y": 0
        }
      }
    ]
  ],
  "histogram_sets": [
    [
      {
        "params": {
          "scale_linear": true,
          "y_channel": 0
        },
        "plot": {
          "x": 0,
          "y": 0
        }
      },
      {
        "params": {
          "scale_linear": false,
          "y_channel": 2
        },
        "plot": {
          "x": 0,
          "y": 1
        }
      }
    ],
    []
  ]
})";
    const std::string written = IO::writePlotSetsJson(plotSets);
    EXPECT_EQ(written, expected);

    const auto read = IO::readPlotSetsJson(written);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->dotplot2DSets().size(), 1U);
    const auto& readPage2D = read->dotplot2DSets()[0];
    ASSERT_EQ(readPage2D.size(), 3U);
    EXPECT_EQ(readPage2D.at(PlotPosition{0U, 0U}), dotplot2D(0, 2));
    EXPECT_EQ(readPage2D.at(PlotPosition{1U, 0U}), dotplot2D(4, 3));
    ASSERT_EQ(read->histogramSets().size(), 2U);
    EXPECT_FALSE(read->histogramSets()[0].at(PlotPosition{0U, 1U}).scale_linear);
    EXPECT_TRUE(read->histogramSets()[1].empty());
    EXPECT_EQ(read->dotplot1DSets()[0].at(PlotPosition{2U, 3U}).y_channel, 5U);
    EXPECT_EQ(IO::writePlotSetsJson(*read), expected);
}

TEST(PlotSetsJson, EmptyListsAreWrittenAsEmptyArraysAndReadBack)
{
    EXPECT_EQ(IO::writePlotSetsJson(PlotSets()), emptyDocument);
    const auto read = IO::readPlotSetsJson(emptyDocument);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->histogramSets().empty());
    EXPECT_TRUE(read->dotplot1DSets().empty());
    EXPECT_TRUE(read->dotplot2DSets().empty());
}

TEST(PlotSetsJson, IncompleteDocumentsGiveAnEmptyResultAndLogNothing)
{
    const std::string entry = R"({"plot": {"x": 0, "y": 0}, "params": {"y_channel": 1}})";
    const std::string cases[] = {
        "",
        "[]",
        R"({"histogram_sets": [], "dotplot1d_sets": []})",
        R"({"histogram_sets": [], "dotplot2d_sets": []})",
        R"({"dotplot1d_sets": [], "dotplot2d_sets": []})",
        plotSetsDocument("null"),
        plotSetsDocument("{}"),
        plotSetsDocument("3"),
        plotSetsDocument("[{}]"),
        plotSetsDocument("[[" + entry + ", 1]]"),
        plotSetsDocument(R"([[{"params": {"y_channel": 1}}]])"),
        plotSetsDocument(R"([[{"plot": {"x": 0, "y": 0}}]])"),
        plotSetsDocument(R"([[{"plot": {"x": 0}, "params": {"y_channel": 1}}]])"),
        plotSetsDocument(R"([[{"plot": {"x": 0, "y": "1"}, "params": {"y_channel": 1}}]])"),
        plotSetsDocument(R"([[{"plot": {"x": 0, "y": 0}, "params": {}}]])"),
        plotSetsDocument(R"([[{"plot": {"x": 0, "y": 0}, "params": {"y_channel": "2"}}]])"),
        plotSetsDocument(R"([[{"plot": {"x": 0, "y": 0}, "params": {"y_channel": 1, "scale_linear": 1}}]])"),
        plotSetsDocument(R"([[{"plot": {"x": 0, "y": 0}, "params": 1}]])"),
        plotSetsDocument("[]", R"([[{"plot": {"x": 0, "y": 0}, "params": {"y_channel": true}}]])"),
        plotSetsDocument("[]", "[]", "[[" + entry + "]]"),
        plotSetsDocument("[]", "[]", R"([[{"plot": {"x": 0, "y": 0}, "params": {"x_channel": 1e300, "y_channel": 1}}]])"),
        plotSetsDocument("[]") + " // comment",
        R"({"histogram_sets": [], "dotplot1d_sets": [], "dotplot2d_sets": [],})",
        plotSetsDocument("[]") + " {}",
    };
    LogCapture log;
    for (const auto& document : cases) {
        EXPECT_FALSE(IO::readPlotSetsJson(document)) << document;
    }
    EXPECT_TRUE(log.text().empty());
}

// Numbers of any form give a channel, scale_linear defaults to true, extra members (bounds
// included) are ignored, and the later of two entries for one cell wins.
TEST(PlotSetsJson, ReadsLenientFormsOfValidEntries)
{
    const auto read = IO::readPlotSetsJson(plotSetsDocument(
        R"([[{"plot": {"x": 1, "y": 0}, "params": {"y_channel": 2.9, "bounds": {"x_min": 0}}, "extra": null},)"
        R"(  {"plot": {"x": 0, "y": 0}, "params": {"y_channel": 1, "scale_linear": false}},)"
        R"(  {"plot": {"x": 0, "y": 0}, "params": {"y_channel": 3}}]])",
        R"([[{"plot": {"x": 0.5, "y": 1e1}, "params": {"y_channel": 4}}]])",
        R"([[{"plot": {"x": 0, "y": 0}, "params": {"x_channel": -1, "y_channel": 0}}]])").insert(1, R"("note": 1, )"));
    ASSERT_TRUE(read);
    const auto& histograms = read->histogramSets().at(0);
    ASSERT_EQ(histograms.size(), 2U);
    EXPECT_EQ(histograms.at(PlotPosition{1U, 0U}).y_channel, 2U);
    EXPECT_TRUE(histograms.at(PlotPosition{1U, 0U}).scale_linear);
    EXPECT_FALSE(histograms.at(PlotPosition{1U, 0U}).bounds);
    EXPECT_EQ(histograms.at(PlotPosition{0U, 0U}).y_channel, 3U);
    EXPECT_TRUE(histograms.at(PlotPosition{0U, 0U}).scale_linear);
    EXPECT_EQ(read->dotplot1DSets().at(0).at(PlotPosition{0U, 10U}).y_channel, 4U);

    // A channel beyond the signed range (a negative number taken modulo 2^64) is written back
    // as it was read.
    const std::size_t wrapped = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(read->dotplot2DSets().at(0).at(PlotPosition{0U, 0U}), dotplot2D(wrapped, 0));
    const auto again = IO::readPlotSetsJson(IO::writePlotSetsJson(*read));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->dotplot2DSets().at(0).at(PlotPosition{0U, 0U}), dotplot2D(wrapped, 0));
}

TEST(PlotSetsJson, TextsOverTheSizeLimitAreRefusedUnread)
{
    std::string document = emptyDocument;
    document.append(IO::maximumJsonTextSize - document.size(), '\n');
    EXPECT_TRUE(IO::readPlotSetsJson(document));
    document.push_back('\n');
    EXPECT_FALSE(IO::readPlotSetsJson(document));
}

} // namespace
