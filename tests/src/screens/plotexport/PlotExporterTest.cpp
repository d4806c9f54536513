// The plot exporter: writers by kind and registration order, the chambers' file prefixes and
// the experiment's prefix (both sanitised), repeated paths, and a throwing writer ending the
// export.

#include "screens/plotexport/PlotExporter.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;

// One writer call with the arguments the exporter passed. The renderer is kept only to compare
// addresses; the tests never use it after the export.
struct Call {
    std::string writer;
    QList<Index> chambers;
    QString directory;
    QString prefix;
    QwtPlotRenderer* renderer;
};

// load() has to run first in each test, since the data set and the exporter are null until then.
// Recorders append to `calls`, whose order is the order in which the exporter ran them.
class PlotExporterTest : public ::testing::Test {
protected:
    // Two chambers, the first one's sample named with characters no file name may hold.
    void load(const std::wstring& name, std::size_t chambers = 2)
    {
        auto experiment = TestSupport::ExperimentBuilder().channels({0, 2}).chambers(chambers).build();
        experiment.setName(name);
        // Without chambers there is no index 0 to rename.
        if (chambers > 0) {
            // The slash and the colon come out as underscores in the prefixes: "S_1_x".
            experiment.chamber(Index(0)).setSampleName(L"S/1:x");
        }
        dataSet = TestSupport::dataSetOf(std::move(experiment));
        exporter = std::make_unique<PlotExporter>(dataSet.get());
    }

    // A writer that records its call and returns `path` (or its directory + its name).
    PlotExporter::PlotFileWriter recorder(const std::string& name, QString path = QString())
    {
        return [this, name, path](QwtPlotRenderer* renderer, const QList<Index>& chambers, const QString& directory,
                                  const QString& prefix) {
            calls.push_back({name, chambers, directory, prefix, renderer});
            // Null and empty differ here: the default null path gives directory plus name, such as
            // "/out/1-D", while QString("") is returned as it is and stands for a writer that
            // produced nothing.
            return path.isNull() ? directory + QString::fromStdString(name) : path;
        };
    }

    std::vector<std::string> writersCalled() const
    {
        std::vector<std::string> names;
        for (const auto& call : calls) {
            names.push_back(call.writer);
        }
        return names;
    }

    // Declared before the exporter, which holds a pointer to it, so the exporter is destroyed
    // first.
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    std::unique_ptr<PlotExporter> exporter;
    std::vector<Call> calls;
};

TEST_F(PlotExporterTest, ExportPlotsRunsTheRequestedKindsInOrderAndMergesRepeatedPaths)
{
    load(L"Run");
    // With no writer registered the export succeeds and returns no paths.
    EXPECT_TRUE(exporter->exportPlots({Index(1)}, "/out", 0).empty());

    // Kind 1 is registered before kind 0, so the expected order can only come from the kinds. The
    // two writers of kind 0 return the same path, which the resulting set holds once.
    exporter->addPerChamberExporter(1, recorder("1-D"));
    exporter->addPerChamberExporter(0, recorder("2-D a", "/out/Dotplot2D"));
    exporter->addPerChamberExporter(0, recorder("2-D b", "/out/Dotplot2D"));
    exporter->addPerChamberExporter(3, recorder("uncertainty", QString("")));
    exporter->addAllChambersExporter(0, recorder("all"));

    // The last argument limits the export to kind 0, so "1-D" and "uncertainty" do not run.
    EXPECT_EQ(exporter->exportPlots({Index(1)}, "/out", 0), std::set<QString>{"/out/Dotplot2D"});
    EXPECT_EQ(writersCalled(), (std::vector<std::string>{"2-D a", "2-D b"}));
    EXPECT_EQ(calls[0].directory, QString("/out") + QDir::separator());
    // For a single chamber an underscore separates the experiment's name from the chamber's tag.
    EXPECT_EQ(calls[0].prefix, "Run_C1-A2_S1");
    ASSERT_NE(calls[0].renderer, nullptr);
    // The writers of one export share a renderer.
    EXPECT_EQ(calls[1].renderer, calls[0].renderer);

    calls.clear();
    // Several chambers: first and last joined by "...", straight after the name; a writer that
    // produced nothing adds no path.
    EXPECT_EQ(exporter->exportPlots({Index(0), Index(1)}, "/out"),
              (std::set<QString>{"/out/Dotplot2D", "/out/1-D"}));
    // Without a kind every per-chamber writer runs, by kind 0, 0, 1, 3. "uncertainty" is called
    // although its empty path is left out above, and the all-chambers writer "all" is not called.
    EXPECT_EQ(writersCalled(), (std::vector<std::string>{"2-D a", "2-D b", "1-D", "uncertainty"}));
    EXPECT_EQ(calls[0].prefix, "RunC1-A1_S_1_x...C1-A2_S1");
}

TEST_F(PlotExporterTest, ExportAllPlotsRunsEachChamberThenTheAllChambersWritersWithASanitisedPrefix)
{
    load(L"../x");
    // Marks the experiment as changed, the state in which the prefix must still carry no asterisk.
    dataSet->setModified(true);
    exporter->addAllChambersExporter(4, recorder("concentration"));
    exporter->addPerChamberExporter(2, recorder("histogram"));
    exporter->addPerChamberExporter(0, recorder("2-D"));
    exporter->addAllChambersExporter(1, recorder("1-D all"));

    // The returned list names only the files of the all-chambers writers, by kind 1 then 4,
    // although they were registered the other way round.
    EXPECT_EQ(exporter->exportAllPlots("/out"), (QStringList{"/out/1-D all", "/out/concentration"}));
    // Six calls: both per-chamber kinds for chamber 0, the same for chamber 1, then the two
    // all-chambers writers. So calls 0 and 2 are the "2-D" ones, and call 4 is the first with both
    // chambers.
    EXPECT_EQ(writersCalled(),
              (std::vector<std::string>{"2-D", "histogram", "2-D", "histogram", "1-D all", "concentration"}));
    EXPECT_EQ(calls[0].chambers, QList<Index>{Index(0)});
    // The slash in "../x" becomes an underscore, the dots stay.
    EXPECT_EQ(calls[0].prefix, ".._x_C1-A1_S_1_x");
    EXPECT_EQ(calls[2].chambers, QList<Index>{Index(1)});
    EXPECT_EQ(calls[4].chambers, (QList<Index>{Index(0), Index(1)}));
    EXPECT_EQ(calls[4].directory, "/out/");
    // Without "*", and no "/" to leave the export folder.
    EXPECT_EQ(calls[4].prefix, ".._x_");
}

TEST_F(PlotExporterTest, AnExperimentWithoutChambersRunsOnlyTheAllChambersWriters)
{
    load(L"Empty", 0);
    exporter->addPerChamberExporter(0, recorder("2-D"));
    exporter->addAllChambersExporter(4, recorder("concentration"));
    exporter->exportAllPlots("/out");
    // The per-chamber loop has nothing to visit, but the all-chambers writer still gets its call,
    // with an empty chamber list and a prefix of the name alone.
    EXPECT_EQ(writersCalled(), std::vector<std::string>{"concentration"});
    EXPECT_TRUE(calls[0].chambers.isEmpty());
    EXPECT_EQ(calls[0].prefix, "Empty_");
}

TEST_F(PlotExporterTest, AThrowingWriterStopsTheExportAndTheLaterWritersDoNotRun)
{
    load(L"Run");
    exporter->addPerChamberExporter(0, recorder("2-D"));
    // Throws at kind 1, between a writer that has already run and one that must not run.
    exporter->addPerChamberExporter(1, [](QwtPlotRenderer*, const QList<Index>&, const QString&,
                                          const QString&) -> QString { throw std::runtime_error("disk full"); });
    exporter->addPerChamberExporter(2, recorder("histogram"));
    exporter->addAllChambersExporter(4, recorder("concentration"));
    EXPECT_THROW(exporter->exportAllPlots("/out"), std::runtime_error);
    // A single "2-D" call shows that the export stopped within chamber 0: chamber 1 would have
    // added a second one.
    EXPECT_EQ(writersCalled(), std::vector<std::string>{"2-D"});
    // Emptied so that the check below counts only the calls of exportPlots, which lets the
    // exception through as well.
    calls.clear();
    EXPECT_THROW(exporter->exportPlots({Index(0)}, "/out"), std::runtime_error);
    EXPECT_EQ(writersCalled(), std::vector<std::string>{"2-D"});
}

} // namespace
} // namespace Vostra::Gui
