// Archives whose droplets lack some of the experiment's channels: they import as they are, the
// exclusion filter keeps them out of the pipelines and counts them as removed, and an
// experiment file keeps them.

#include "datamodelsupport/ZvrBytes.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace Vostra;
using namespace Vostra::TestSupport::Zvx;
using LibOrvid::Droplet;
using LibOrvid::FluorescenceMap;

namespace {

// Follows a droplet that lacks some channels from the archive through import, saving, reopening
// and the pipelines. archiveOf writes a chamber with this special droplet among four usual ones
// and a second chamber with usual ones only. usualDroplets builds the expected droplets from the
// same formula, usualValue, so what is written and what is expected agree without a second table.
// Each case checks the imported chamber first, then the reopened one, and finally loads both
// contents into data sets whose pipelines must keep just the usual droplets.
Droplet droplet(int x, FluorescenceMap fluorescence)
{
    Droplet d;
    // The position identifies a droplet: the usual ones have x from 0 to 3, the special one is at
    // (9, 27).
    d.position = LibUtils::Point<std::int32_t, 2>(x, 3 * x);
    d.fluorescence = std::move(fluorescence);
    return d;
}

// The value of usual droplet i in the k-th channel.
std::uint64_t usualValue(int i, std::size_t k)
{
    // No two usual values of a chamber are equal, so a mix-up of droplets or channels shows.
    // Droplet 2 has 301 in the second channel.
    return static_cast<std::uint64_t>(100 * (i + 1)) + k;
}

struct Case {
    const char* what;
    bool legacyForms;                   // version-1 forms of three channels
    std::vector<std::size_t> channels; // as written (legacy: 0, 1, 2 for the channels 0, 2, 4)
    int resultsVersion;
    FluorescenceMap written;            // the special droplet's "fluo" (empty: null)
    FluorescenceMap imported;           // what the chamber keeps of it
    // In the same order as channels: the k-th entry here is what the k-th written channel becomes.
    std::vector<std::size_t> experimentChannels;
};

// One chip of two chambers: A1 holds four usual droplets with the special one third, B1 four
// usual droplets.
ZvxArchiveBuilder archiveOf(const Case& c)
{
    ZvxArchiveBuilder builder;
    if (c.legacyForms) {
        builder.add(QStringLiteral("ExperimentForm.xml"),
                    experimentFormXml(FormVersion::One, {{1, "FAM", "T1", "#FF0000FF"}, {2, "HEX", "T2", "#FF00FF00"},
                                                         {3, "ROX", "T3", "#FFFF0000"}}))
            .add(QStringLiteral("ScanningForm.xml"), scanningFormXml(FormVersion::One, {{7, 10}, {6, 20}, {5, 30}}));
    } else {
        builder.addCurrentForms(c.channels);
    }
    builder.addChip("CHIP", 1);
    // The type is spelled out to turn the literals into strings: with auto, label would be a
    // pointer, and adding it to "S" would not compile.
    for (const std::string label : {"A1", "B1"}) {
        ChamberEntries entries;
        entries.label = label;
        entries.sampleId = "S" + label;
        entries.channels = c.channels;
        entries.formVersion = c.legacyForms ? FormVersion::One : FormVersion::Two;
        entries.resultsVersion = c.resultsVersion;
        for (int i = 0; i < 4; ++i) {
            FluorescenceMap usual;
            for (std::size_t k = 0; k < c.channels.size(); ++k) {
                usual[c.channels[k]] = usualValue(i, k);
            }
            entries.droplets.push_back(droplet(i, usual));
        }
        if (label == "A1") {
            // Placed between usual droplets 1 and 2, so that its removal has to close a gap in the
            // middle and keep the order of the others.
            entries.droplets.insert(entries.droplets.begin() + 2, droplet(9, c.written));
        }
        builder.addChamber(entries);
    }
    return builder;
}

std::vector<Droplet> usualDroplets(const std::vector<std::size_t>& experimentChannels)
{
    std::vector<Droplet> droplets;
    for (int i = 0; i < 4; ++i) {
        FluorescenceMap values;
        for (std::size_t k = 0; k < experimentChannels.size(); ++k) {
            // Uses the same k as archiveOf but the experiment's channel id. In the legacy case the
            // value written for channel 1 is expected in channel 2, which is 101 for droplet 0.
            values[experimentChannels[k]] = usualValue(i, k);
        }
        droplets.push_back(droplet(i, values));
    }
    return droplets;
}

void expectSameDroplets(const std::vector<Droplet>& actual, const std::vector<Droplet>& expected, const char* what)
{
    // Ends this function if the sizes differ, so that the loop does not index past the shorter
    // list. The calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].position, expected[i].position) << what << " droplet " << i;
        EXPECT_EQ(actual[i].fluorescence, expected[i].fluorescence) << what << " droplet " << i;
    }
}

std::vector<Droplet> bufferedDroplets(const LibOrvidQt::Data::ExperimentDataSet& dataSet, std::size_t chamber)
{
    std::vector<Droplet> droplets;
    for (const auto& kept : dataSet.pipelines().buffers()->droplets(chamber)) {
        // Takes over just the two fields that expectSameDroplets compares.
        droplets.push_back({kept.position, kept.fluorescence});
    }
    return droplets;
}

// Loads the content into a data set and checks what its pipelines keep and remove.
void expectPipelinesKeepTheUsualDroplets(LibOrvidQt::Data::ExperimentContent&& content, const Case& c,
                                         const char* stage)
{
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    // The data set takes the content over, so the caller cannot use it afterwards.
    dataSet.setExperiment(std::move(content));
    const auto usual = usualDroplets(c.experimentChannels);
    // Only the first chamber has an incomplete droplet, so the counts must be 1 and 0.
    EXPECT_EQ(dataSet.pipelines().removedDropletCount(0), 1) << c.what << stage;
    EXPECT_EQ(dataSet.pipelines().removedDropletCount(1), 0) << c.what << stage;
    expectSameDroplets(bufferedDroplets(dataSet, 0), usual, c.what);
    expectSameDroplets(bufferedDroplets(dataSet, 1), usual, c.what);
}

} // namespace

TEST(ArchiveDropletChannels, DropletsWithoutEveryChannelImportAndAreRemovedByTheExclusionFilter)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    // In the last case the special droplet keeps channels 0 and 1 as written, although the usual
    // droplets move to 0, 2 and 4. It therefore lacks channels 2 and 4 of the experiment and is
    // removed.
    const std::vector<Case> cases{
        {"fluo null", false, {0, 2}, 2, {}, {}, {0, 2}},
        {"one of two channels", false, {0, 2}, 2, {{2, 7}}, {{2, 7}}, {0, 2}},
        {"version-1 pair in a three-channel archive", true, {0, 1, 2}, 1, {{0, 5}, {1, 6}}, {{0, 5}, {1, 6}},
         {0, 2, 4}},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("run.zvx"));
        ASSERT_TRUE(archiveOf(c).write(path));
        auto content = LibOrvidQt::IO::importZvxArchive(path);
        const auto& experiment = content.experiment;
        EXPECT_EQ(experiment.channelIds(), c.experimentChannels) << c.what;
        ASSERT_EQ(experiment.chamberCount(), 2u) << c.what;
        auto expected = usualDroplets(c.experimentChannels);
        // The same offset as in archiveOf: the import must keep the special droplet at its place.
        expected.insert(expected.begin() + 2, droplet(9, c.imported));
        expectSameDroplets(experiment.chambers()[0]->droplets(), expected, c.what);
        // One incomplete droplet does not change the quality flag of the chamber.
        EXPECT_EQ(experiment.chambers()[0]->quality().generalFlag, L"Green") << c.what;

        // Saved before the content is moved into a data set below; after that move, experiment,
        // which refers into content, must not be read either.
        auto reopened = TestSupport::savedAndReopened(content);
        expectSameDroplets(reopened.experiment.chambers()[0]->droplets(), expected, c.what);
        expectPipelinesKeepTheUsualDroplets(std::move(content), c, " (imported)");
        expectPipelinesKeepTheUsualDroplets(std::move(reopened), c, " (reopened)");
    }
}
