// Experiment files whose content reads but that the data model cannot hold: each is refused
// at reading with the cause after the path, and the experiment the data set holds stays.

#include "ZvrTestSupport.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Vostra::LibOrvidQt;

const std::map<quint64, quint64> allChannels{{0, 5}, {2, 6}, {4, 7}};

struct Unholdable {
    const char* name;
    std::function<void(ZvrFixture::File&)> content;
    std::wstring cause;
};

const Unholdable unholdable[] = {
    {"channel id beyond the instrument's", [](ZvrFixture::File& f) {
         f.channels = {0, 2, 6};
         f.chambers[0].droplets = {{1, 1, {{0, 5}, {2, 6}, {6, 7}}}};
     },
     L"Invalid channel id 6"},
    {"exposure times of fewer channels", [](ZvrFixture::File& f) { f.exposureChannels = {0, 2}; },
     L"Exposure times of other channels than the experiment"},
    {"exposure times of another channel", [](ZvrFixture::File& f) { f.exposureChannels = {0, 2, 3}; },
     L"Exposure times of other channels than the experiment"},
    {"droplet of fewer channels", [](ZvrFixture::File& f) {
         f.chambers.resize(2);
         f.chambers[1].chamberId = QStringLiteral("A2");
         f.chambers[0].droplets = {{1, 1, allChannels}};
         f.chambers[1].droplets = {{1, 1, allChannels}, {2, 2, {{0, 5}, {2, 6}}}};
     },
     L"Droplet 2 of chamber 2 has other channels than the experiment"},
    {"droplet of an old file left on the old numbering", [](ZvrFixture::File& f) {
         f.version = 19;
         f.channels = {0, 1, 2};
         f.chambers[0].droplets = {{1, 1, {{0, 5}, {1, 6}, {2, 7}}}, {2, 2, {{0, 5}, {1, 6}}}};
     },
     L"Droplet 2 of chamber 1 has other channels than the experiment"},
    {"threshold zoning of another channel", [](ZvrFixture::File& f) { f.thresholdZoning.channels = {0, 2, 5}; },
     L"The threshold zoning has other channels than the experiment"},
    {"current zoning of another channel", [](ZvrFixture::File& f) { f.currentChannels = {0, 2, 5}; },
     L"The zoning has other channels than the experiment"},
    {"current zoning of fewer channels", [](ZvrFixture::File& f) { f.currentChannels = {0, 2}; },
     L"The zoning has other channels than the experiment"},
    {"population zone at the zone count", [](ZvrFixture::File& f) {
         f.populations = 2;
         f.populationZones = {7, 8};
     },
     L"Invalid zone 8 of population 2"},
};

TEST(ZvrHoldableContent, IsRefusedAtReadingWhileTheLoadedExperimentStays)
{
    ZvrFolder folder;
    ZvrFixture::File good;
    good.chambers[0].droplets = {{1, 1, allChannels}, {3, 4, allChannels}};
    good.populations = 2;
    good.populationZones = {0, 7};
    const QString goodPath = folder.write(QStringLiteral("good.zvr"), ZvrFixture::bytes(good));
    Data::ExperimentDataSet dataSet;
    dataSet.setExperiment(IO::ZvrFileReadWrite::read(goodPath));

    for (const auto& row : unholdable) {
        SCOPED_TRACE(row.name);
        ZvrFixture::File file = good;
        row.content(file);
        const QString path = folder.write(QStringLiteral("bad.zvr"), ZvrFixture::bytes(file));
        try {
            dataSet.setExperiment(IO::ZvrFileReadWrite::read(path));
            ADD_FAILURE() << "read and installed";
        } catch (const Vostra::LibUtils::RuntimeError& error) {
            EXPECT_EQ(error.wideMessage(), L"Unable to open file " + path.toStdWString() + L": " + row.cause);
        }
        EXPECT_EQ(dataSet.experimentPath(), goodPath.toStdWString());
        ASSERT_EQ(dataSet.chamberCount(), 1U);
        EXPECT_EQ(dataSet.chamberDropletCount(Vostra::LibOrvid::Index(0)), 2U);
        EXPECT_EQ(dataSet.populationCount(), 2U);
    }
}

} // namespace
