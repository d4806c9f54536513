#include "ZvrTestSupport.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "libutils/Log.h"
#include "libutils/TextConversion.h"
#include "testsupport/LogCapture.h"

#include <QtEndian>

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidQt::Data {
// For test messages.
inline std::ostream& operator<<(std::ostream& out, const PlotBounds& b)
{
    return out << b.x_min << " " << b.x_max << " " << b.y_min << " " << b.y_max;
}
} // namespace Vostra::LibOrvidQt::Data

namespace {

using namespace Vostra::LibOrvidQt;
using Vostra::LibOrvid::Index;
using Vostra::LibUtils::Polygon;
using Vostra::TestSupport::ChamberBuilder;

using Polygons = std::vector<std::vector<Polygon>>;

// An experiment that uses every block of the file.
Data::Experiment richExperiment()
{
    const std::vector<std::size_t> channels{0, 2, 4};
    Vostra::LibOrvid::ScanningParameters scanning;
    scanning.zValue = 0.75;
    scanning.exposureTimes = {{0, 100}, {2, 250}, {4, 400}};
    Vostra::LibOrvid::Analysis::Config config;
    config.name = L"mine.yaml";
    config.m_reference_channel = 2;
    Data::Experiment experiment(L"Run \u00e9 1", Vostra::TestSupport::channelMap(channels), scanning, L"Two lines\nof comment",
                                config, L"/elsewhere/run.zvr", boost::none);
    for (std::size_t i = 0; i < 3; ++i) {
        Data::Chamber chamber = ChamberBuilder(channels)
                                    .ids(L"C" + std::to_wstring(i), L"B" + std::to_wstring(i))
                                    .sample(L"S")
                                    .context(i == 1 ? L"ctx" : L"")
                                    .source(L"/a/b.zvx")
                                    .droplets(4 + i)
                                    .withImages()
                                    .position(10 + i, i)
                                    .build();
        chamber.setValidity(static_cast<int>(i));
        Data::ChannelSample sample;
        sample.sampleType = 3;
        sample.referenceConcentration = 1.5;
        sample.dilution = 4.0;
        chamber.setChannelSample(2, sample);
        experiment.addChamber(std::move(chamber));
    }
    Zoning::PosNegThreshold thresholds(channels, 3, false);
    thresholds.setThreshold(2, 1, 1234);
    experiment.setThresholds(thresholds);
    Zoning::Polygons zoning(channels, 3, false);
    const std::size_t zone = zoning.addZone(4, 0, QPolygonF({QPointF(1, 2), QPointF(3.5, 4), QPointF(5, 0.25)}));
    zoning.setPolygon(zone, 2, QPolygonF({QPointF(9, 9), QPointF(8, 1), QPointF(7, 3)}), Zoning::ChannelPair(4, 0));
    experiment.zoning() = zoning;
    const auto population = experiment.addPopulation();
    experiment.population(population) = Population::Population({0}, QStringLiteral("Positive"), QColor(200, 10, 40));
    experiment.population(population).m_has_specific_negative_zones = true;
    // The polygon zoning has one zone: a specific negative zone is that one.
    experiment.population(population).negative_zones = {0};
    experiment.createPooling({Index(2), Index(0)});

    Data::HistogramPage histograms{{Data::PlotPosition(0, 0), {boost::none, 2, false}},
                                   {Data::PlotPosition(0, 1), {Data::PlotBounds(1, 2, 3, 4), 4, true}},
                                   {Data::PlotPosition(1, 0), {Data::PlotBounds(5, 6, 7, 8), 0, true}}};
    Data::Dotplot1DPage dotplots1D{{Data::PlotPosition(0, 0), {boost::none, 4}}};
    Data::Dotplot2DPage dotplots2D{{Data::PlotPosition(2, 1), {Data::PlotBounds(-1, 1, -2, 2), 0, 4}}};
    experiment.setPlotSets(Data::PlotSets({histograms}, {dotplots1D, dotplots1D}, {dotplots2D}));
    experiment.setRecordUid(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    return experiment;
}

Vostra::LibOrvid::CompensationWithName spillover()
{
    return {L"spill.json", Vostra::LibOrvid::Compensation({1, 0.1, 0, 0, 1, 0.2, 0, 0, 1, 5, 0, 0})};
}

Polygons exclusionPolygons()
{
    return {{Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}, {}, {Polygon({{1, 1}, {4, 1}, {2, 3}}), Polygon({{7, 7}})}};
}

QImage grey(const QImage& image)
{
    return image.convertToFormat(QImage::Format_Grayscale8);
}

TEST(ZvrRoundTrip, WriteThenReadGivesTheSameExperiment)
{
    const Data::Experiment written = richExperiment();
    const auto content = parseZvr(zvrBytes(written, spillover(), exclusionPolygons()));
    const Data::Experiment& read = content.experiment;

    EXPECT_EQ(read.name(), written.name());
    EXPECT_EQ(read.comment(), written.comment());
    EXPECT_EQ(read.config(), written.config());
    EXPECT_EQ(read.config().name, L"mine.yaml");
    EXPECT_EQ(read.channels(), written.channels());
    EXPECT_EQ(read.channels().at(4).name, written.channels().at(4).name);
    EXPECT_EQ(read.scanningParameters(), written.scanningParameters());
    EXPECT_EQ(content.compensation, spillover());
    EXPECT_FALSE(read.isModified());
    EXPECT_EQ(read.path(), L"") << "the path is the caller's";

    ASSERT_EQ(read.chamberCount(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        const Data::Chamber& a = written.chamber(Index(i));
        const Data::Chamber& b = read.chamber(Index(i));
        EXPECT_EQ(b.displayName(), a.displayName());
        EXPECT_EQ(b.source(), a.source());
        EXPECT_EQ(b.channelSamples(), a.channelSamples());
        ASSERT_EQ(b.dropletCount(), a.dropletCount());
        for (std::size_t d = 0; d < a.dropletCount(); ++d) {
            EXPECT_EQ(b.droplets()[d].position, a.droplets()[d].position);
            EXPECT_EQ(b.droplets()[d].fluorescence, a.droplets()[d].fluorescence);
        }
        EXPECT_EQ(b.artifacts(), a.artifacts());
        EXPECT_EQ(b.position(), a.position());
        EXPECT_EQ(b.subPosition(), a.subPosition());
        EXPECT_EQ(b.validity(), a.validity());
        EXPECT_EQ(b.quality().generalFlag, a.quality().generalFlag);
        EXPECT_EQ(b.details().scannerType, L"Kavri3") << "an empty scanner type reads as the default scanner";
        EXPECT_EQ(b.details().mixName, a.details().mixName);
        for (std::size_t channel : {0, 2, 4}) {
            EXPECT_EQ(grey(b.image(channel)), grey(a.image(channel))) << "pixels, not PNG bytes";
        }
    }
    EXPECT_EQ(read.thresholds(), written.thresholds());
    EXPECT_TRUE(Zoning::equals(read.zoning(), written.zoning()));
    EXPECT_TRUE(Zoning::equals(read.temporaryZoning(), read.zoning()));
    const auto& polygons = boost::get<Zoning::Polygons>(read.zoning());
    EXPECT_EQ(polygons.polygon(0, 2, Zoning::ChannelPair(4, 0)), QPolygonF({QPointF(9, 9), QPointF(8, 1), QPointF(7, 3)}));

    const auto& population = read.population(Population::Index(0));
    EXPECT_EQ(population.name, QStringLiteral("Positive"));
    EXPECT_EQ(population.color, QColor(200, 10, 40));
    EXPECT_EQ(population.negative_zones, (std::vector<std::size_t>{0}));
    EXPECT_EQ(read.poolings(), written.poolings());
    EXPECT_EQ(read.recordUid(), written.recordUid());

    const Data::PlotSets plots = read.plotSets();
    ASSERT_EQ(plots.histogramSets().size(), 1U);
    const auto& histogram = plots.histogramSets()[0];
    EXPECT_FALSE(histogram.at(Data::PlotPosition(0, 0)).bounds) << "the stand-in for no bounds reads as none";
    EXPECT_TRUE(histogram.at(Data::PlotPosition(0, 0)).scale_linear) << "the count axis is not stored";
    EXPECT_EQ(histogram.at(Data::PlotPosition(1, 0)).bounds, Data::PlotBounds(5, 6, 7, 8));
    EXPECT_EQ(plots.dotplot1DSets().size(), 2U);
    EXPECT_TRUE(plots.dotplot2DSets()[0].at(Data::PlotPosition(2, 1)) ==
                written.plotSets().dotplot2DSets()[0].at(Data::PlotPosition(2, 1)));

    ASSERT_EQ(content.exclusionPolygons.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(content.exclusionPolygons[i].size(), exclusionPolygons()[i].size());
        for (std::size_t p = 0; p < content.exclusionPolygons[i].size(); ++p) {
            EXPECT_EQ(content.exclusionPolygons[i][p].vertices(), exclusionPolygons()[i][p].vertices());
        }
    }
}

// A file opens whatever its configuration: an unusable one is kept as stored and logged, and
// only a re-analysis refuses it.
TEST(ZvrRoundTrip, AConfigurationTheAnalysisCannotUseIsKeptAsStored)
{
    const std::wstring logged = L"The experiment's analysis configuration cannot be used for a re-analysis: ";
    ZvrFolder folder;
    {
        LogCapture log;
        IO::ZvrFileReadWrite::read(
            folder.write(QStringLiteral("usable.zvr"), zvrBytes(richExperiment(), spillover(), exclusionPolygons())));
        EXPECT_EQ(log.count(logged), 0U) << Vostra::LibUtils::wideToUtf8(log.text());
    }
    Data::Experiment written = richExperiment();
    auto config = written.config();
    config.m_chip_type = Vostra::LibOrvid::Analysis::ChipType::Ilvo;
    config.m_chip_version = 2;
    config.m_resolution = 0.0;
    written.setConfig(config);
    const QString path =
        folder.write(QStringLiteral("unusable.zvr"), zvrBytes(written, spillover(), exclusionPolygons()));

    LogCapture log;
    const auto content = IO::ZvrFileReadWrite::read(path);
    const Data::Experiment& read = content.experiment;
    EXPECT_EQ(read.config(), config);
    EXPECT_EQ(log.countAt(Vostra::LibUtils::Warning,
                          logged + L"Invalid value of m_chip_version: 2 (no chamber mask for m_chip_type ilvo)"),
              1U)
        << Vostra::LibUtils::wideToUtf8(log.text());
    ASSERT_EQ(read.chamberCount(), written.chamberCount());
    for (std::size_t i = 0; i < read.chamberCount(); ++i) {
        const auto& stored = written.chamber(Index(i)).droplets();
        const auto& opened = read.chamber(Index(i)).droplets();
        ASSERT_EQ(opened.size(), stored.size());
        for (std::size_t d = 0; d < stored.size(); ++d) {
            EXPECT_EQ(opened[d].position, stored[d].position);
            EXPECT_EQ(opened[d].fluorescence, stored[d].fluorescence);
        }
    }
    EXPECT_EQ(read.thresholds(), written.thresholds());
    EXPECT_TRUE(Zoning::equals(read.zoning(), written.zoning()));
    EXPECT_EQ(read.population(Population::Index(0)).name, QStringLiteral("Positive"));
    EXPECT_EQ(read.poolings(), written.poolings());
    EXPECT_EQ(read.recordUid(), written.recordUid());
}

TEST(ZvrRoundTrip, ElectronicRecordsComeBack)
{
    Vostra::LibElectronicRecords::RegulatoryData records(std::nullopt, {});
    auto experiment = Vostra::TestSupport::experimentWithChambers({0}, 1, records);
    const auto content = parseZvr(zvrBytes(experiment, {L"", Vostra::LibOrvid::Compensation(1)}, {{}}));
    ASSERT_TRUE(content.experiment.hasRegulatoryData());
    EXPECT_EQ(content.experiment.regulatoryData()->toJson(), records.toJson());
}

// Position of a byte pattern, -1 when absent.
int find(const QByteArray& bytes, std::initializer_list<qint64> values, int from = 0)
{
    QByteArray pattern;
    for (qint64 value : values) {
        const qint64 big = qToBigEndian(value);
        pattern.append(reinterpret_cast<const char*>(&big), 8);
    }
    return bytes.indexOf(pattern, from);
}

TEST(ZvrLayout, HeadIsFormat23AndMapsAndPagesRunFromTheLargestKey)
{
    const QByteArray bytes = zvrBytes(richExperiment(), spillover(), exclusionPolygons());
    EXPECT_EQ(bytes.left(8).toHex(), QByteArray("0000000000000017"));

    // The exposure times: count 3, then channel 4, 2, 0 with their times.
    EXPECT_GE(bytes.indexOf(QByteArray::fromHex("00000003") + QByteArray::fromHex("0000000000000004")), 0);
    EXPECT_GE(find(bytes, {4, 400, 2, 250, 0, 100}), 0);
    // Droplet 3 of the first chamber: fluorescence 3 in channels 4, 2, 0.
    const int droplet = find(bytes, {3, 0});
    ASSERT_GE(droplet, 0);
    EXPECT_EQ(bytes.mid(droplet + 16, 4).toHex(), QByteArray("00000003"));
    EXPECT_EQ(droplet + 20, find(bytes, {4, 3, 2, 3, 0, 3}, droplet));

    // Cells (0,0), (0,1), (1,0) of the histogram page are written (1,0), (0,1), (0,0).
    const int cell10 = find(bytes, {1, 0});
    const int page = bytes.indexOf(QByteArray::fromHex("00000003") + QByteArray::fromHex("0000000000000001") +
                                   QByteArray::fromHex("0000000000000000") + QByteArray::fromHex("4014000000000000"));
    ASSERT_GE(page, 0) << "three entries, cell (1,0) with x_min 5 first";
    EXPECT_GE(cell10, 0);
    const int cell01 = find(bytes, {0, 1}, page);
    const int cell00 = find(bytes, {0, 0}, cell01);
    EXPECT_LT(page, cell01);
    EXPECT_LT(cell01, cell00);
    // (0,1) carries x_min 1, (0,0) the stand-in for no bounds.
    EXPECT_EQ(bytes.mid(cell01 + 16, 8).toHex(), QByteArray("3ff0000000000000"));
    EXPECT_EQ(bytes.mid(cell00 + 16, 16).toHex(), QByteArray("0000000000000000" "4351c37937e08000"));
}

TEST(ZvrLayout, AnExperimentWithoutRecordsWritesTheFlagAlone)
{
    auto experiment = Vostra::TestSupport::experimentWithChambers({0}, 0);
    const QByteArray bytes = zvrBytes(experiment, {L"", Vostra::LibOrvid::Compensation(1)}, {});
    // After the comment (an empty text), the flag false and the chamber count 0.
    EXPECT_GE(bytes.indexOf(QByteArray::fromHex("00000000" "00" "0000000000000000")), 0);
    EXPECT_EQ(parseZvr(bytes).experiment.hasRegulatoryData(), false);
}

TEST(ZvrWrite, AChamberMissingTheImageOfOneChannelIsRefused)
{
    Data::Experiment experiment(L"E", Vostra::TestSupport::channelMap({0, 2}), {}, L"", {}, L"", boost::none);
    Data::ChannelSamples samples{{0, {}}, {2, {}}};
    QImage image(2, 2, QImage::Format_Grayscale8);
    image.fill(1);
    experiment.addChamber(Data::Chamber(L"C", L"A", L"S", L"", {}, samples, {}, {image}, L"", {}, {}));
    EXPECT_THROW(zvrBytes(experiment, {L"", Vostra::LibOrvid::Compensation(2)}, {{}}), Vostra::LibUtils::RuntimeError);
}

} // namespace
