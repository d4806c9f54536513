// A template written by the template writer imports back as the experiment it describes.

#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/io/zvx/ZvxArchiveWriter.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "liborvidqt/readerexperiment/ReaderExperiment.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt::ReaderExperiment;
using Vostra::LibOrvid::Droplet;
using Vostra::LibOrvidQt::Data::ChannelSample;

// The base value marks both droplet and channel: base 500 gives 500, 501 and 502 for the channels
// 0, 2 and 4, so a mix-up shows in the numbers.
Droplet droplet(int x, int y, std::uint64_t base)
{
    Droplet d;
    d.position = Vostra::LibUtils::Point<std::int32_t, 2>(x, y);
    d.fluorescence = {{0, base}, {2, base + 1}, {4, base + 2}};
    return d;
}

// Images of the levels level, level + 1 and level + 2 for the channels 0, 2 and 4.
ChamberResult result(int level, std::vector<Droplet> droplets)
{
    ChamberResult stored;
    for (int channel = 0; channel < 3; ++channel) {
        QImage image(5, 4, QImage::Format_Grayscale8);
        // The loop counts positions, not channel ids: position 2 belongs to channel 4, so level 30
        // gives that channel a grey of 32.
        image.fill(level + channel);
        stored.images.push_back(image);
    }
    const int version = 2;
    stored.analysisResultsJson = Vostra::TestSupport::Zvx::analysisResultsJson(droplets, &version);
    stored.analysisResultsXml = Vostra::TestSupport::Zvx::displayResultsXml("Yellow");
    return stored;
}

void setChamber(Experiment& experiment, const FullChamberCoord& coord, const std::wstring& sampleId,
                const std::wstring& comment, ChamberResult stored)
{
    // Edits a copy and stores it back, so that fields not set here, such as the channel forms,
    // keep their values.
    ReaderChamber chamber = experiment.chamber(coord);
    chamber.sampleId = sampleId;
    chamber.comment = comment;
    chamber.result = std::move(stored);
    experiment.setChamber(coord, chamber);
}

} // namespace

TEST(TemplateRoundTrip, ATemplateImportsAsTheExperimentItDescribes)
{
    // Opened before the experiment is built, because the exposure time and pooling changes below
    // are recorded in its audit trail.
    auto session = Vostra::TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"ann");
    // The first argument selects the chip layout; 0 comes back as Morvanth at the end of the test.
    Experiment source{0,
                      {{0, {L"FAM", L"EGFR", true}}, {2, {L"HEX", L"BRAF", true}}, {4, {L"Cy5", L"KRAS", true}}},
                      1.5F,
                      Vostra::LibElectronicRecords::RegulatoryData()};
    for (std::size_t chip = 0; chip < 3; ++chip) {
        source.setChipId(0, chip, L"CHIP" + std::to_wstring(chip + 1));
    }
    source.setComments(L"round trip");
    // Only channel 4 gets its own time. The channels 0 and 2 are expected back with 100.
    source.setExposureTime(4, 300);
    source.setDetails(L"EXP-9", L"2026-12-16 09:30", L"Kavri6", L"Mix B", L"Panel", false, L"Kit 1", L"H-2");
    source.setSoftwareDetails({{2, 1, 0, 4}, L"Vexor Scan", L"SN-7", L"5 um", L"ann"});
    source.setConfigurationFile(Vostra::LibOrvid::TextFile(L"config.yaml", L"m_reference_channel: 3\n"));
    // Listed against chip order: chip 3 first.
    setChamber(source, {0, 2, 3}, L"NTC", L"", result(30, {droplet(7, 8, 40)}));
    // Coordinates are holder, chip and chamber, counted from zero: {0, 0, 2} is C1 on CHIP1. Its
    // empty ids check that a chamber without a sample name still comes back.
    setChamber(source, {0, 0, 2}, L"", L"", result(20, {droplet(5, 6, 900)}));
    setChamber(source, {0, 0, 0}, L"S1", L"diluted", result(10, {droplet(1, 2, 5), droplet(3, -4, 500)}));
    // Read again after the result was stored, so that adding the forms does not drop the sample
    // id, comment or droplets. Channel 4 gets no form and comes back as a default ChannelSample.
    ReaderChamber forms = source.chamber({0, 0, 0});
    forms.channelForms[0] = {1, boost::none, 2.5};
    forms.channelForms[2] = {3, 1234.5, 1.0};
    source.setChamber({0, 0, 0}, forms);
    // Pooled in the reverse of chip order, so that an import which sorted the members would be
    // noticed.
    source.createPooling({{0, 2, 3}, {0, 0, 0}});

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("round trip.zvx"));
    {
        // The block ends the writer's life before the archive is opened for reading.
        Vostra::LibOrvidQt::IO::ZvxArchiveWriter writer(source, path.toStdWString());
        writer.write();
    }
    const auto content = Vostra::LibOrvidQt::IO::importZvxArchive(path);
    const auto& experiment = content.experiment;

    EXPECT_EQ(experiment.name(), L"round trip");
    EXPECT_EQ(experiment.comment(), L"round trip");
    EXPECT_EQ(experiment.channelIds(), (std::vector<std::size_t>{0, 2, 4}));
    const auto& green = experiment.channels().at(2);
    EXPECT_EQ(green.fluorophoreId, L"HEX");
    EXPECT_EQ(green.targetId, L"BRAF");
    // The source never set a colour or a colour name; both follow from channel id 2.
    EXPECT_EQ(green.color, L"#FF188818");
    EXPECT_EQ(green.name, L"Green");
    // 1.5 is exact in a float, so the comparison with a double holds.
    EXPECT_EQ(experiment.scanningParameters().zValue, 1.5);
    EXPECT_EQ(experiment.scanningParameters().exposureTimes,
              (std::map<std::size_t, std::uint64_t>{{0, 100}, {2, 100}, {4, 300}}));
    EXPECT_EQ(experiment.config().name, L"config.yaml");
    EXPECT_EQ(experiment.config().m_reference_channel, 3u);
    // The audit trail of the exposure time and the pooling comes back as it was written.
    ASSERT_TRUE(experiment.regulatoryData().has_value());
    EXPECT_EQ(experiment.regulatoryData()->toJson(), source.regulatoryData()->toJson());
    EXPECT_EQ(content.compensation.compensation.channelCount(), 3u);

    // The chambers with a result, in chip order, each with its own droplets and images.
    ASSERT_EQ(experiment.chamberCount(), 3u);
    const auto& chambers = experiment.chambers();
    // The display name joins chip, label, sample id and comment, and an empty part leaves no
    // separator behind, as the name of chamber 2 shows.
    EXPECT_EQ(chambers[0]->displayName(), L"CHIP1-A1_S1_diluted");
    EXPECT_EQ(chambers[1]->fullId(), L"CHIP1-C1");
    EXPECT_EQ(chambers[1]->sampleName(), L"");
    EXPECT_EQ(chambers[2]->displayName(), L"CHIP3-D3_NTC");
    const int levels[] = {10, 20, 30};
    for (std::size_t i = 0; i < 3; ++i) {
        for (const auto channel : {0, 2, 4}) {
            ASSERT_TRUE(chambers[i]->hasImage(static_cast<std::size_t>(channel)));
            // Halving the channel id gives back the image's position: channel 4 of the second
            // chamber must be 20 + 2 = 22. Pixel (4, 3) is the last one of a 5 by 4 image, so
            // swapped dimensions would not pass.
            EXPECT_EQ(qGray(chambers[i]->image(static_cast<std::size_t>(channel)).pixel(4, 3)), levels[i] + channel / 2);
        }
        EXPECT_EQ(chambers[i]->quality().generalFlag, L"Yellow");
    }
    ASSERT_EQ(chambers[0]->dropletCount(), 2u);
    EXPECT_EQ(chambers[0]->droplets()[1].position[1], -4);
    EXPECT_EQ(chambers[0]->droplets()[1].fluorescence, (Vostra::LibOrvid::FluorescenceMap{{0, 500}, {2, 501}, {4, 502}}));
    // This droplet has base 40, and channel 4 adds 2.
    EXPECT_EQ(chambers[2]->droplets()[0].fluorescence.at(4), 42u);

    // Forms and details.
    EXPECT_EQ(chambers[0]->channelSamples(),
              (Vostra::LibOrvidQt::Data::ChannelSamples{
                  {0, ChannelSample{1, boost::none, 2.5}}, {2, ChannelSample{3, 1234.5, 1.0}}, {4, ChannelSample{}}}));
    const auto& details = chambers[2]->details();
    EXPECT_EQ(details.experimentId, L"EXP-9");
    EXPECT_EQ(details.timestamp, L"2026-12-16 09:30");
    EXPECT_EQ(details.serialNumber, L"SN-7");
    EXPECT_EQ(details.userName, L"ann");
    EXPECT_EQ(details.scannerType, L"Kavri6");
    EXPECT_EQ(details.kitName, L"Kit 1");
    EXPECT_EQ(details.softwareVersionNumber, (Vostra::LibUtils::VostraVersion{2, 1, 0, 4}));
    // Positions are stored counting from one, so chip index 2 becomes 3 and holder index 0 becomes
    // 1.
    EXPECT_EQ(details.chipPositionNo, 3u);
    EXPECT_EQ(details.holderPositionNo, 1u);
    ASSERT_TRUE(details.chipType);
    EXPECT_EQ(*details.chipType, Vostra::LibOrvid::Analysis::ChipType::Morvanth);

    // The pooling of D3 and A1 by label: chambers 2 and 0, in that order.
    ASSERT_EQ(experiment.poolingCount(), 1u);
    const auto& pooling = experiment.poolings().front();
    ASSERT_EQ(pooling.size(), 2u);
    // Chamber numbers are indexes into the imported list of three chambers, not positions on the
    // chip, so D3 is 2 here.
    EXPECT_EQ(pooling[0].chamberNumber(), 2u);
    EXPECT_EQ(pooling[1].chamberNumber(), 0u);
    // The sub-position is the place within the pooling, so D3, listed first, has 0 although it is
    // the last chamber.
    EXPECT_EQ(chambers[2]->subPosition(), 0u);
    EXPECT_EQ(chambers[0]->subPosition(), 1u);
    EXPECT_EQ(chambers[1]->position(), 1u);
}
