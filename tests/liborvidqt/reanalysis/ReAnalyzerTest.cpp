// One chamber analysed again from its reader archive: signals, images, preview experiment,
// and the archives that cannot be used.

#include "ReAnalysisFixture.h"

#include "liborvid/analysis/Poisson.h"
#include "liborvidqt/analysis/ReAnalyzer.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "liborvidqt/zoning/Zoning.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

#include <gmock/gmock.h>

#include <algorithm>

using namespace Vostra;
using namespace Vostra::ReAnalysisTests;
using LibOrvidQt::ReAnalyzer;
using TestSupport::Zvx::ChamberEntries;
using TestSupport::Zvx::ZvxArchiveBuilder;

namespace {

// Records the analyzer's signals in the order they arrive.
struct ReAnalyzerEvents {
    explicit ReAnalyzerEvents(ReAnalyzer& analyzer)
    {
        QObject::connect(&analyzer, &ReAnalyzer::starting, [this] { names.push_back("starting"); });
        QObject::connect(&analyzer, &ReAnalyzer::newStep, [this](double percentage, const QString& message) {
            names.push_back(QString::number(percentage * 7, 'f', 3).toStdString() + " " + message.toStdString());
        });
        QObject::connect(&analyzer, &ReAnalyzer::done, [this] { names.push_back("done"); });
        QObject::connect(&analyzer, &ReAnalyzer::error,
                         [this](const QString& message) { names.push_back("error " + message.toStdString()); });
    }
    std::vector<std::string> names;
};

std::string step(int number, const std::string& name)
{
    return std::to_string(number) + ".000 Step n\u00B0" + std::to_string(number) + " : " + name;
}

QByteArray colourPng(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 10));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray grey16Tif(const cv::Mat& like, unsigned short level)
{
    std::vector<unsigned char> encoded;
    cv::imencode(".tif", cv::Mat(like.size(), CV_16UC1, cv::Scalar(level)), encoded);
    return QByteArray(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(encoded.size()));
}

class ChamberReAnalysis : public ReAnalysisTest {
protected:
    // Runs the analyzer to its end.
    void run(ReAnalyzer& analyzer)
    {
        QSignalSpy done(&analyzer, &ReAnalyzer::done);
        QSignalSpy error(&analyzer, &ReAnalyzer::error);
        if (analyzer.start()) {
            ASSERT_TRUE(waitForEither(done, error));
        }
        settle();
    }
};

} // namespace

TEST_F(ChamberReAnalysis, aRunRelaysTheSixStepsAndBuildsAOneChamberPreview)
{
    openGenerated(1);
    auto& loaded = m_data_set.experiment();
    loaded.chamber(LibOrvid::Index(0)).setValidity(2);
    const auto populations = loaded.populationCount();
    ASSERT_GT(populations, 0u);
    ReAnalyzer analyzer(&m_data_set, 0, nullptr);
    EXPECT_EQ(analyzer.archivePath(), m_archive);
    EXPECT_EQ(analyzer.chamberName(), "CHIP-A1");

    auto config = ChamberGen::configFor(m_spec);
    // A slightly larger diameter than the archive's configuration: the droplets are still found.
    const double diameter = config.m_drop_diameter * 1.01;
    config.m_drop_diameter = diameter;
    ASSERT_NE(loaded.config().m_drop_diameter, diameter);
    analyzer.setConfig(config);
    ReAnalyzerEvents events(analyzer);
    run(analyzer);
    EXPECT_THAT(events.names,
                ::testing::ElementsAre("starting", step(1, "Find chamber position"), step(2, "Image pre-treatment"),
                                       step(3, "Maxima detection"), step(4, "Droplet identification"),
                                       step(5, "Positive droplet classification"), step(6, "Statistics"), "done"));

    const auto preview = analyzer.buildResultExperiment();
    ASSERT_EQ(preview.chamberCount(), 1u);
    const auto& chamber = *preview.chambers()[0];
    EXPECT_EQ(chamber.fullId(), L"CHIP-A1");
    EXPECT_EQ(chamber.source(), loaded.path());
    EXPECT_EQ(chamber.validity(), 2);
    // The generated chamber's droplets, not the dozen made-up ones of the archive.
    EXPECT_GT(chamber.dropletCount(), 0.8 * ChamberGen::generateChamber(m_spec).truth.ordinaryDroplets());
    EXPECT_EQ(chamber.images().size(), 2u);
    EXPECT_FALSE(chamber.quality().generalFlag.empty());
    EXPECT_FALSE(preview.hasRegulatoryData());
    EXPECT_TRUE(preview.comment().empty());
    EXPECT_TRUE(preview.path().empty());
    EXPECT_EQ(preview.name(), loaded.name());
    // The configuration it was analysed with, so that volumes follow the new diameter.
    EXPECT_EQ(preview.config().m_drop_diameter, diameter);
    EXPECT_EQ(preview.populationCount(), populations);
    for (std::size_t p = 0; p < populations; ++p) {
        const LibOrvidQt::Population::Index index(p);
        EXPECT_EQ(preview.population(index).name, loaded.population(index).name);
        EXPECT_EQ(preview.population(index).zones, loaded.population(index).zones);
    }
    EXPECT_EQ(LibOrvidQt::Zoning::chamberCount(preview.zoning()), 1u);
    EXPECT_EQ(LibOrvidQt::Zoning::chamberCount(preview.temporaryZoning()), 1u);
    EXPECT_EQ(LibOrvidQt::Zoning::channels(preview.zoning()), loaded.channelIds());
    EXPECT_EQ(boost::get<LibOrvidQt::Zoning::PosNegThreshold>(preview.zoning()).thresholdsOfChamber(0),
              boost::get<LibOrvidQt::Zoning::PosNegThreshold>(loaded.zoning()).thresholdsOfChamber(0));
}

// A1 sits beside the look-alike folder A10, raw images and entries with capital extensions,
// each of which would break the run or change the images if it were taken.
TEST_F(ChamberReAnalysis, onlyTheChambersOwnImagesAreUsedAndDisplayImagesBecomeGrey)
{
    const auto generated = ChamberGen::generateChamber(m_spec);
    ZvxArchiveBuilder builder = TestSupport::Zvx::generatedChamberArchive(m_spec, 0);
    ChamberEntries lookAlike;
    lookAlike.label = "A10";
    lookAlike.sampleId = "S2";
    lookAlike.channels = {0, 1};
    lookAlike.droplets = {};
    builder.addChamber(lookAlike);
    builder.add(QStringLiteral("CHIP\\A10_S2\\CHIP_A10_S2_1.tif"), QByteArray("not an image"));
    ChamberEntries entries;
    entries.sampleId = "S1";
    entries.channels = {0, 1};
    entries.images = false;
    TestSupport::Zvx::addGeneratedChamber(builder, entries, generated);
    builder.add(QStringLiteral("CHIP\\A1_S1\\CHIP_A1_S1_1.png"), colourPng(6))
        .add(QStringLiteral("CHIP\\A1_S1\\CHIP_A1_S1_2.png"), TestSupport::Zvx::greyPng(6, 6, 77))
        .add(QStringLiteral("CHIP\\A1_S1\\CHIP_A1_S1_1.TIF"), QByteArray("not an image"))
        .add(QStringLiteral("CHIP\\A1_S1\\CHIP_A1_S1_3.PNG"), TestSupport::Zvx::greyPng(6, 6, 5))
        .add(QStringLiteral("CHIP\\A1_S1\\Raw_Images\\CHIP_A1_S1_1.tif"), grey16Tif(generated.images[0], 0))
        .add(QStringLiteral("CHIP\\A1_S1\\Raw_Images\\CHIP_A1_S1_1.png"), TestSupport::Zvx::greyPng(6, 6, 1));
    open(writeArchive(builder));
    ASSERT_EQ(m_data_set.chamberCount(), 2u);
    ASSERT_EQ(m_data_set.experiment().chambers()[1]->fullId(), L"CHIP-A1");
    // Thresholds of its own, which the preview's one chamber takes.
    LibOrvidQt::Zoning::PosNegThreshold zoning(m_data_set.experiment().channelIds(), 2, false);
    zoning.setThreshold(0, 1, 777);
    m_data_set.experiment().resetZoning(zoning);

    ReAnalyzer analyzer(&m_data_set, 1, nullptr);
    analyzer.setConfig(ChamberGen::configFor(m_spec));
    ReAnalyzerEvents events(analyzer);
    run(analyzer);
    ASSERT_EQ(events.names.back(), "done");
    ASSERT_EQ(analyzer.images().size(), 2u);
    for (const auto& image : analyzer.images()) {
        EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(image.width(), 6);
    }
    EXPECT_EQ(qGray(analyzer.images()[0].pixel(0, 0)), qGray(qRgb(200, 40, 10)));
    EXPECT_EQ(qGray(analyzer.images()[1].pixel(0, 0)), 77);
    const auto preview = analyzer.buildResultExperiment();
    EXPECT_EQ(boost::get<LibOrvidQt::Zoning::PosNegThreshold>(preview.zoning()).thresholdsOfChamber(0).at(0), 777u);
}

// The channel images are read side by side: a damaged one among good ones is one error that
// names it, and of two damaged ones the error names the first in archive order, even when
// the other one fails sooner (a bad header fails before a full-size image is decoded). A
// TIFF of floating-point samples is no reader's image and does not decode.
TEST_F(ChamberReAnalysis, aDamagedChannelImageIsOneErrorNamingTheFirstInArchiveOrder)
{
    const auto generated = ChamberGen::generateChamber(m_spec);
    const auto tifOf = [](const cv::Mat& image) {
        std::vector<unsigned char> encoded;
        cv::imencode(".tif", image, encoded);
        return QByteArray(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(encoded.size()));
    };
    const auto tif = [&](std::size_t channel) { return tifOf(generated.images[channel]); };
    cv::Mat floats;
    generated.images[0].convertTo(floats, CV_32F, 1.0 / 65535.0);
    const QByteArray floating = tifOf(floats);
    const QByteArray garbage("not an image");
    const std::string entry = "CHIP\\A1_S1\\CHIP_A1_S1_";
    struct Case {
        QByteArray first;
        QByteArray second;
        std::string failure;
    };
    const std::vector<Case> cases{
        {garbage, tif(1), "Unreadable image header: " + entry + "1.tif"},
        {tif(0), floating, "Unable to decode image " + entry + "2.tif"},
        {floating, garbage, "Unable to decode image " + entry + "1.tif"},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        ZvxArchiveBuilder builder = TestSupport::Zvx::generatedChamberArchive(m_spec, 0);
        ChamberEntries entries;
        entries.sampleId = "S1";
        entries.channels = {0, 1};
        builder.addChamber(entries);
        builder.add(QString::fromStdString(entry + "1.tif"), cases[c].first)
            .add(QString::fromStdString(entry + "2.tif"), cases[c].second);
        open(writeArchive(builder, QStringLiteral("damaged%1.zvx").arg(c)));
        ReAnalyzer analyzer(&m_data_set, 0, nullptr);
        analyzer.setConfig(ChamberGen::configFor(m_spec));
        ReAnalyzerEvents events(analyzer);
        run(analyzer);
        EXPECT_THAT(events.names, ::testing::ElementsAre("error " + cases[c].failure)) << c;
    }
}

// Every archive that cannot give the chamber's images ends the start with one error signal.
TEST_F(ChamberReAnalysis, anUnusableArchiveIsOneErrorSignalAndNothingElse)
{
    openGenerated(1);
    const QString withoutForm = writeArchive(ZvxArchiveBuilder().add(QStringLiteral("x.txt"), std::string("x")),
                                             "noform.zvx");
    QFile::copy(m_archive, m_dir.filePath("copy.ZVX"));
    QFile::copy(m_archive, m_dir.filePath("copy.zip"));
    QFile garbage(m_dir.filePath("garbage.zvx"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no zip archive");
    garbage.close();
    QDir(m_dir.path()).mkdir("folder.zvx");
    QDir(m_dir.path()).mkdir("sub");
    // Opening a FIFO would wait for a writer that never comes.
    ASSERT_EQ(mkfifo(QFile::encodeName(m_dir.filePath("fifo.zvx")).constData(), 0600), 0);

    // `started`: the path is a regular ".zvx" file, so that start says yes and the read that
    // follows on the pool fails or succeeds.
    struct Case {
        QString source;
        bool usable;
        bool started;
    };
    const std::vector<Case> cases{
        {withoutForm, false, true},
        {m_dir.filePath("missing.zvx"), false, false},
        {m_dir.filePath("copy.zip"), false, false},
        {m_dir.filePath("garbage.zvx"), false, true},
        {m_dir.filePath("folder.zvx"), false, false},
        {m_dir.filePath("fifo.zvx"), false, false},
        {m_dir.filePath("sub/../copy.ZVX"), true, true},
    };
    QString current = m_archive;
    for (const auto& c : cases) {
        m_data_set.replaceChamberSource(current, c.source);
        current = c.source;
        ReAnalyzer analyzer(&m_data_set, 0, nullptr);
        analyzer.setConfig(ChamberGen::configFor(m_spec));
        ReAnalyzerEvents events(analyzer);
        EXPECT_EQ(analyzer.start(), c.started) << c.source.toStdString();
        EXPECT_EQ(events.names.empty(), c.started) << "a refused start has said why at once";
        settle();
        if (c.usable) {
            EXPECT_EQ(events.names.back(), "done") << c.source.toStdString();
        } else {
            EXPECT_THAT(events.names,
                        ::testing::ElementsAre("error Unable to find experiment form in " + c.source.toStdString()));
        }
    }
}

TEST_F(ChamberReAnalysis, aSecondStartDiscardsTheFirstResults)
{
    openGenerated(1);
    ReAnalyzer analyzer(&m_data_set, 0, nullptr);
    analyzer.setConfig(ChamberGen::configFor(m_spec));
    run(analyzer);
    ASSERT_EQ(analyzer.images().size(), 2u);
    ASSERT_FALSE(analyzer.chamberQuality().generalFlag.empty());

    m_data_set.replaceChamberSource(m_archive, m_dir.filePath("missing.zvx"));
    EXPECT_FALSE(analyzer.start());
    EXPECT_TRUE(analyzer.images().empty());
    EXPECT_TRUE(analyzer.chamberQuality().generalFlag.empty());
}

// The runner's failure text is relayed unchanged: channels other than the images', and a
// reference channel without an image.
// The read of the images runs on the pool: a start while it is under way drops it, so that
// one run follows, and an analyzer destroyed during a read leaves nothing behind.
TEST_F(ChamberReAnalysis, aStartDuringAReadDropsThatRead)
{
    openGenerated(1);
    ReAnalyzer analyzer(&m_data_set, 0, nullptr);
    analyzer.setConfig(ChamberGen::configFor(m_spec));
    ReAnalyzerEvents events(analyzer);
    ASSERT_TRUE(analyzer.start());
    ASSERT_TRUE(analyzer.start());
    settle();
    EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "starting"), 1);
    EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "done"), 1);
    EXPECT_EQ(analyzer.images().size(), 2u);

    {
        ReAnalyzer gone(&m_data_set, 0, nullptr);
        gone.setConfig(ChamberGen::configFor(m_spec));
        ASSERT_TRUE(gone.start());
    }
    settle();
}

TEST_F(ChamberReAnalysis, anAnalysisThatFailsIsRelayedWithoutDone)
{
    openGenerated(1);
    auto otherChannels = ChamberGen::configFor(m_spec);
    otherChannels.resetChannels({0});
    auto missingReference = ChamberGen::configFor(m_spec);
    missingReference.m_reference_channel = 5;
    for (const auto& config : {otherChannels, missingReference}) {
        ReAnalyzer analyzer(&m_data_set, 0, nullptr);
        analyzer.setConfig(config);
        ReAnalyzerEvents events(analyzer);
        run(analyzer);
        ASSERT_FALSE(events.names.empty());
        EXPECT_EQ(events.names.back(), "error Unable to perform analysis, try a new configuration file.");
        EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "done"), 0);
    }
}

// An experiment file whose configuration the analysis cannot use opens; its re-analysis
// refuses with the configuration's cause, and runs with a configuration chosen instead.
TEST_F(ChamberReAnalysis, anExperimentFileWithAnUnusableConfigurationRefusesWithItsCause)
{
    openGenerated(1);
    auto content = LibOrvidQt::IO::importZvxArchive(m_archive);
    auto config = content.experiment.config();
    config.m_chip_type = LibOrvid::Analysis::ChipType::Ilvo;
    config.m_chip_version = 2;
    config.m_resolution = 0.0;
    content.experiment.setConfig(config);
    const QString path = m_dir.filePath("unusable.zvr");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream stream(&file);
        LibOrvidQt::IO::ZvrFileReadWrite::writeStream(stream, content.experiment, content.compensation,
                                                      content.exclusionPolygons);
    }
    m_data_set.setExperiment(LibOrvidQt::IO::ZvrFileReadWrite::read(path));
    ASSERT_EQ(m_data_set.config(), config);

    ReAnalyzer analyzer(&m_data_set, 0, nullptr);
    ReAnalyzerEvents events(analyzer);
    EXPECT_FALSE(analyzer.start());
    settle();
    EXPECT_THAT(events.names, ::testing::ElementsAre(
                                  "error Invalid value of m_chip_version: 2 (no chamber mask for m_chip_type ilvo)"));

    analyzer.setConfig(ChamberGen::configFor(m_spec));
    run(analyzer);
    EXPECT_EQ(events.names.back(), "done");
}
