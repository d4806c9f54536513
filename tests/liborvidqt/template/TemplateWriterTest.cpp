/*
 * Describes experiments in memory, has the archive writer turn them into a template in a temporary
 * folder, and inspects what is on disk. Some tests compare entry names or exact XML text, one
 * passes the entries through the archive readers, and others check that a failed write reports its
 * reason and leaves the folder as it was. Coordinates are holder, chip and chamber counted from
 * zero, while the written files count from one. Chips are named before a write, since an empty
 * chip id is refused.
 */
#include "liborvidqt/io/zvx/ZvxArchive.h"
#include "liborvidqt/io/zvx/ZvxArchiveWriter.h"
#include "liborvidqt/io/zvx/ZvxForms.h"
#include "liborvidqt/readerexperiment/ReaderExperiment.h"
#include "libutils/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Vostra::LibOrvidQt::ReaderExperiment;
using Vostra::LibUtils::RuntimeError;

// Blue (0), Green (2) and Red (4) in use.
std::map<std::size_t, ReaderChannel> threeUsedChannels()
{
    // The ids leave gaps on purpose: a position in the list (0, 1, 2) and a channel id (0, 2, 4)
    // differ from the second channel on, so code that confuses them fails.
    return {{0, {L"FAM", L"EGFR", true}}, {2, {L"HEX", L"BRAF", true}}, {4, {L"Cy5", L"KRAS", true}}};
}

void nameChips(Experiment& experiment)
{
    // Fills the three chips of holder 0 with CHIP1 to CHIP3. Tests that need a bad chip id
    // overwrite one of these afterwards.
    for (std::size_t chip = 0; chip < 3; ++chip) {
        experiment.setChipId(0, chip, L"CHIP" + std::to_wstring(chip + 1));
    }
}

void setSample(Experiment& experiment, const FullChamberCoord& coord, const std::wstring& sampleId)
{
    // Changes a copy and stores it back, which keeps a result or form that was set earlier.
    ReaderChamber chamber = experiment.chamber(coord);
    chamber.sampleId = sampleId;
    experiment.setChamber(coord, chamber);
}

QImage grey(int level)
{
    QImage image(4, 3, QImage::Format_Grayscale8);
    image.fill(level);
    return image;
}

// The two counts are free so that a test can ask for a result that does not fit the channels.
// Three images and three raw files match threeUsedChannels.
ChamberResult resultWith(std::size_t images, std::size_t rawFiles)
{
    ChamberResult result;
    for (std::size_t i = 0; i < images; ++i) {
        // Levels are 0, 40 and 80, so a stored image can be traced to its position.
        result.images.push_back(grey(static_cast<int>(40 * i)));
    }
    for (std::size_t i = 0; i < rawFiles; ++i) {
        // The last byte is the file's position, which tells the raw files apart. The content is
        // never decoded as an image here.
        result.rawImageFiles.push_back({'I', 'I', '*', 0, static_cast<std::uint8_t>(i)});
    }
    result.analysisResultsJson = "{}";
    result.analysisResultsXml = "<DisplayResults/>";
    return result;
}

void setResult(Experiment& experiment, const FullChamberCoord& coord, ChamberResult result)
{
    ReaderChamber chamber = experiment.chamber(coord);
    chamber.result = std::move(result);
    experiment.setChamber(coord, chamber);
}

using namespace Vostra::LibOrvidQt::IO;

QStringList entryNames(const QString& path)
{
    // Each call opens its own archive object and drops it on return, so none of these helpers
    // still holds the file when a test writes the same target again.
    return ZvxArchive(path).entryNames();
}

QString entryText(const QString& path, const QString& name)
{
    ZvxArchive archive(path);
    return archive.readText(name);
}

// Keeps the archive's order, which lets callers check entries by index.
QStringList matching(const QStringList& names, const QString& suffix)
{
    QStringList result;
    std::copy_if(names.begin(), names.end(), std::back_inserter(result),
                 [&suffix](const QString& name) { return name.endsWith(suffix); });
    return result;
}

class TemplateWriter : public ::testing::Test {
protected:
    QString target() const { return folder.filePath(QStringLiteral("template.zvx")); }

    void write(const Experiment& experiment)
    {
        // Writes to the same path each time, so a second call in one test replaces the earlier
        // template.
        ZvxArchiveWriter writer(experiment, target().toStdWString());
        writer.write();
    }

    // Every test has its own fixture object and so its own folder, which is removed with it. Tests
    // that list the folder rely on it starting empty.
    QTemporaryDir folder;
};

TEST_F(TemplateWriter, FourChamberTemplateListsEntriesInWritingOrder)
{
    // Passing regulatory data is what adds RegulatoryData.json to the archive. Experiments built
    // without this argument have three leading entries plus the chips.
    Experiment experiment{0, threeUsedChannels(), 1.5F, Vostra::LibElectronicRecords::RegulatoryData()};
    nameChips(experiment);
    setSample(experiment, {0, 0, 0}, L"NTC");
    setSample(experiment, {0, 1, 3}, L"Patient 4");
    experiment.setCompensationFile(Vostra::LibOrvid::TextFile(L"matrix.zvm", L"{}"));
    experiment.setAnalysisFile(Vostra::LibOrvid::TextFile(L"zones.zva", L"{}"));
    experiment.setConfigurationFile(Vostra::LibOrvid::TextFile(L"config.yaml", L"a: 1"));
    write(experiment);

    const QStringList names = entryNames(target());
    // The order is the writer's own: the configuration comes before the analysis file, although it
    // was set after it.
    const QStringList head{"ExperimentDetails.xml", "ExperimentForm.xml", "ScanningForm.xml", "matrix.zvm",
                           "config.yaml", "zones.zva", "RegulatoryData.json", "CHIP1\\ChipDetails.xml",
                           "CHIP1\\A1_NTC\\ChamberDetails.xml", "CHIP1\\A1_NTC\\ChamberForm.xml",
                           "CHIP1\\B1_Sample_2\\ChamberDetails.xml"};
    EXPECT_EQ(names.mid(0, head.size()), head);
    // Chambers without a sample id are numbered through all chips: chip 2 starts at 4 + 1 = 5. The
    // named chamber D2 still uses up number 8, so CHIP3 starts at 9.
    const QStringList chipTwo{"CHIP2\\ChipDetails.xml",
                              "CHIP2\\A2_Sample_5\\ChamberDetails.xml", "CHIP2\\A2_Sample_5\\ChamberForm.xml",
                              "CHIP2\\B2_Sample_6\\ChamberDetails.xml", "CHIP2\\B2_Sample_6\\ChamberForm.xml",
                              "CHIP2\\C2_Sample_7\\ChamberDetails.xml", "CHIP2\\C2_Sample_7\\ChamberForm.xml",
                              "CHIP2\\D2_Patient 4\\ChamberDetails.xml", "CHIP2\\D2_Patient 4\\ChamberForm.xml",
                              "CHIP3\\ChipDetails.xml"};
    EXPECT_EQ(names.mid(names.indexOf("CHIP2\\ChipDetails.xml"), chipTwo.size()), chipTwo);
    // Seven entries for the experiment, then nine per chip: its details and two files for each of
    // the four chambers, 34 in all.
    EXPECT_EQ(names.size(), 7 + 3 * 9);
    EXPECT_EQ(names.last(), "CHIP3\\D3_Sample_12\\ChamberForm.xml");
    EXPECT_TRUE(entryText(target(), "RegulatoryData.json").startsWith('{'));
}

TEST_F(TemplateWriter, SixteenChamberChipsAreLabelledTwoColumnsPerChip)
{
    // Layout 1 has sixteen chambers per chip, so three chips give 48.
    Experiment experiment{1, threeUsedChannels(), 1.5F};
    nameChips(experiment);
    write(experiment);

    const QStringList details = matching(entryNames(target()), "\\ChamberDetails.xml");
    ASSERT_EQ(details.size(), 48);
    EXPECT_EQ(details[0], "CHIP1\\A1_Sample_1\\ChamberDetails.xml");
    EXPECT_EQ(details[7], "CHIP1\\H1_Sample_8\\ChamberDetails.xml");
    // The row letter is the chamber index modulo 8 and the column is 2 * chip + index / 8 + 1.
    // Index 8 on the first chip is A2; index 15 on the third is row H, column 4 + 1 + 1 = 6.
    EXPECT_EQ(details[8], "CHIP1\\A2_Sample_9\\ChamberDetails.xml");
    EXPECT_EQ(details[15], "CHIP1\\H2_Sample_16\\ChamberDetails.xml");
    EXPECT_EQ(details[32], "CHIP3\\A5_Sample_33\\ChamberDetails.xml");
    EXPECT_EQ(details[47], "CHIP3\\H6_Sample_48\\ChamberDetails.xml");
    // The number in "Sample_48" exists only in the folder name. The SampleID attribute stays
    // empty, so a reader can tell that no id was given.
    EXPECT_EQ(entryText(target(), details[47]),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<ChamberDetails xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Version=\"2\" ChamberComment=\"\" "
              "SampleID=\"\" ChamberID=\"H6\" TimeStamp=\"\" ChamberPositionNo=\"48\" IsEnabled=\"1\"/>\n");
    EXPECT_TRUE(entryText(target(), "ExperimentForm.xml").contains("ChipType=\"ilvo\""));
}

TEST_F(TemplateWriter, FormsHaveTheInstrumentsLayout)
{
    // The long fraction shows the rounding of ZValue to two decimals, 1.23.
    Experiment experiment{0, threeUsedChannels(), 1.23456F};
    nameChips(experiment);
    // Holds characters that XML reserves, which must come out escaped in the Comments attribute.
    experiment.setComments(L"run <7> & co");
    ReaderChamber chamber = experiment.chamber({0, 0, 0});
    chamber.sampleId = L"S1";
    // Sample type 1 is written as N and 3 as S. With no concentration set, the form gets 100.
    chamber.channelForms[0] = {1, boost::none, 2.5};
    chamber.channelForms[2] = {3, 1234.5, 1.0};
    experiment.setChamber({0, 0, 0}, chamber);
    write(experiment);

    const QString declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const QString namespaces = "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
    // Illumination ids are channel ids plus one, so 0, 2 and 4 become 1, 3 and 5. The exposure
    // time of 100 applies because none was set.
    EXPECT_EQ(entryText(target(), "ScanningForm.xml"),
              declaration + "<ScanningForm " + namespaces + " Version=\"2\" ZValue=\"1.23\">\n"
              "  <Channels>\n"
              "    <Channel IlluminationID=\"1\" ExposureTime=\"100\"/>\n"
              "    <Channel IlluminationID=\"3\" ExposureTime=\"100\"/>\n"
              "    <Channel IlluminationID=\"5\" ExposureTime=\"100\"/>\n"
              "  </Channels>\n"
              "</ScanningForm>\n");
    EXPECT_EQ(entryText(target(), "ExperimentForm.xml"),
              declaration + "<ExperimentForm " + namespaces +
                  " Version=\"2\" ChipType=\"morvanth\" Comments=\"run &lt;7&gt; &amp; co\">\n"
                  "  <Fluorophores>\n"
                  "    <Fluorophore ColorName=\"Blue\" ColorID=\"#FF2f39c0\" Name=\"FAM\" FluorophoreID=\"1\" "
                  "TargetID=\"EGFR\"/>\n"
                  "    <Fluorophore ColorName=\"Green\" ColorID=\"#FF188818\" Name=\"HEX\" FluorophoreID=\"3\" "
                  "TargetID=\"BRAF\"/>\n"
                  "    <Fluorophore ColorName=\"Red\" ColorID=\"#FFc12a22\" Name=\"Cy5\" FluorophoreID=\"5\" "
                  "TargetID=\"KRAS\"/>\n"
                  "  </Fluorophores>\n"
                  "</ExperimentForm>\n");
    const QString form = entryText(target(), "CHIP1\\A1_S1\\ChamberForm.xml");
    EXPECT_TRUE(form.contains("<Fluorophore FluorophoreID=\"1\" SampleType=\"N\" StandardConcentration=\"100\" "
                              "DilutionFactor=\"2.5\"/>"))
        << form.toStdString();
    // Numbers carry no needless decimals: the factor 1.0 is written as 1.
    EXPECT_TRUE(form.contains("<Fluorophore FluorophoreID=\"3\" SampleType=\"S\" StandardConcentration=\"1234.5\" "
                              "DilutionFactor=\"1\"/>"));
}

TEST_F(TemplateWriter, ExperimentDetailsLeaveOutWhatIsNotSet)
{
    Experiment experiment{0, threeUsedChannels(), 1.5F};
    nameChips(experiment);
    write(experiment);
    const QString details = entryText(target(), "ExperimentDetails.xml");
    // An unset timestamp still gets its element, with two dashes as the value, unlike the names
    // below, which must not occur at all.
    EXPECT_TRUE(details.contains("  <Timestamp>--</Timestamp>\n"));
    // Searches for the bare names, so an empty element would fail the check as well.
    for (const char* absent : {"KitName", "Poolings", "IsOfficialTemplate", "ScannerType", "RegulatoryUid"}) {
        EXPECT_FALSE(details.contains(absent)) << absent;
    }
    EXPECT_TRUE(details.contains("  <SoftwareVersion>0.0.0.3</SoftwareVersion>\n"));

    // Goes on with the same experiment, so the second write shows what the added details and
    // pooling change.
    experiment.setDetails(L"EXP-1", L"2026-12-16 10:00", L"", L"Mix A", L"", true, L"Kit 9", L"");
    experiment.createPooling({{0, 0, 1}, {0, 2, 3}});
    write(experiment);
    const QString full = entryText(target(), "ExperimentDetails.xml");
    EXPECT_TRUE(full.contains("  <Timestamp>2026-12-16 10:00</Timestamp>\n"));
    // One string across several elements also fixes their order and that nothing stands between
    // them. The pooled coordinates {0, 0, 1} and {0, 2, 3} appear as the labels B1 and D3.
    EXPECT_TRUE(full.contains("  <MixName>Mix A</MixName>\n  <IsOfficialTemplate>true</IsOfficialTemplate>\n"
                              "  <KitName>Kit 9</KitName>\n"
                              "  <Poolings>\n    <Pooling>\n      <Chamber>B1</Chamber>\n"
                              "      <Chamber>D3</Chamber>\n    </Pooling>\n  </Poolings>\n"))
        << full.toStdString();
}

TEST_F(TemplateWriter, ResultImagesAreStoredChannelAfterChannel)
{
    Experiment experiment{0, threeUsedChannels(), 1.5F};
    nameChips(experiment);
    setSample(experiment, {0, 0, 0}, L"S1");
    setResult(experiment, {0, 0, 0}, resultWith(3, 3));
    // Two raw files for three channels are not an error: this chamber is written with its three
    // PNG images and no TIFF at all.
    setResult(experiment, {0, 0, 1}, resultWith(3, 2));
    write(experiment);

    const QStringList names = entryNames(target());
    // The number at the end of a name is the channel id plus one, and each channel's raw file
    // comes directly before its PNG.
    const QStringList complete{"CHIP1\\A1_S1\\AnalysisResults.json", "CHIP1\\A1_S1\\AnalysisResults.xml",
                               "CHIP1\\A1_S1\\CHIP1_A1_S1_1.tif", "CHIP1\\A1_S1\\CHIP1_A1_S1_1.png",
                               "CHIP1\\A1_S1\\CHIP1_A1_S1_3.tif", "CHIP1\\A1_S1\\CHIP1_A1_S1_3.png",
                               "CHIP1\\A1_S1\\CHIP1_A1_S1_5.tif", "CHIP1\\A1_S1\\CHIP1_A1_S1_5.png"};
    EXPECT_EQ(names.mid(names.indexOf(complete.first()), complete.size()), complete);
    EXPECT_EQ(entryText(target(), "CHIP1\\A1_S1\\AnalysisResults.xml"), "<DisplayResults/>");

    const QStringList second = names.filter("B1_Sample_2");
    EXPECT_EQ(matching(second, ".png").size(), 3);
    EXPECT_EQ(matching(second, ".tif").size(), 0);

    ZvxArchive archive(target());
    const QByteArray raw = archive.readBytes("CHIP1\\A1_S1\\CHIP1_A1_S1_3.tif");
    // The length is given because the data holds a zero byte, where a plain C string would end.
    // The final 1 marks the second raw file, which belongs to channel 2 and so to suffix 3.
    EXPECT_EQ(raw, QByteArray("II*\0\1", 5));
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(archive.readBytes("CHIP1\\A1_S1\\CHIP1_A1_S1_3.png"), "PNG"));
    EXPECT_EQ(stored.size(), QSize(4, 3));
    // The second image was filled with 40 * 1, and PNG keeps grey levels exactly.
    EXPECT_EQ(stored.pixel(2, 1), qRgb(40, 40, 40));
}

TEST_F(TemplateWriter, FailedWriteLeavesTheOldTargetAndNoTemporaryFile)
{
    {
        // The inner block closes this file before the writer is pointed at the same path.
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous template");
    }
    Experiment experiment{0, threeUsedChannels(), 1.5F};
    nameChips(experiment);
    // Two images cannot be matched to three used channels, so the write must throw.
    setResult(experiment, {0, 1, 2}, resultWith(2, 0));
    try {
        write(experiment);
        FAIL() << "a result with two images on three channels was written";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"unexpected number of images");
    }
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "previous template");
    // The listing must hold the target alone; a partly written file left beside it would show up
    // here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"template.zvx"});
}

TEST_F(TemplateWriter, UnsafeIdsAreRefusedBeforeAnythingIsWritten)
{
    // One character over the longest accepted id, which is tested with 64 below.
    const std::wstring longId(65, L'x');
    struct Case {
        std::wstring chipId;
        std::wstring sampleId;
        std::wstring named;
    };
    // Covers path separators, parent folders, a colon, a control character and a question mark,
    // since ids become part of entry names. An empty chip id is refused too, whereas an empty
    // sample id is replaced by a numbered name.
    for (const Case& unsafe : std::vector<Case>{{L"CHIP1", L"../x", L"The sample id \"../x\""},
                                                {L"CHIP1", L"a\\b", L"The sample id \"a\\b\""},
                                                {L"CHIP1", L"a/b", L"The sample id \"a/b\""},
                                                {L"C:", L"S", L"The chip id \"C:\""},
                                                {L"..", L"S", L"The chip id \"..\""},
                                                {L"", L"S", L"The chip id \"\""},
                                                {L"CHIP1", L"tab\there", L"The sample id \"tab\there\""},
                                                {L"CHIP1", L"what?", L"The sample id \"what?\""},
                                                {L"CHIP1", longId, L"The sample id \"" + longId + L"\""}}) {
        Experiment experiment{0, threeUsedChannels(), 1.5F};
        nameChips(experiment);
        // Puts the bad id on the second chip, so looking at the first chip alone would not find
        // it.
        experiment.setChipId(0, 1, unsafe.chipId);
        setSample(experiment, {0, 1, 0}, unsafe.sampleId);
        try {
            write(experiment);
            ADD_FAILURE() << "written with an unsafe id";
        } catch (const RuntimeError& error) {
            // With start position 0, rfind can match only at the beginning, so this is a test for
            // the prefix. It leaves the rest of the message open.
            EXPECT_EQ(error.wideMessage().rfind(unsafe.named, 0), 0U);
        }
        // All cases share one folder, so anything left behind by one case would also fail the
        // next.
        EXPECT_FALSE(QFile::exists(target()));
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    Experiment accepted{0, threeUsedChannels(), 1.5F};
    nameChips(accepted);
    setSample(accepted, {0, 0, 0}, std::wstring(64, L'y'));
    // A space and a letter outside ASCII are allowed, and the name must survive in the archive
    // unchanged.
    setSample(accepted, {0, 0, 1}, L"Échantillon 2");
    write(accepted);
    EXPECT_TRUE(entryNames(target()).contains(QString::fromWCharArray(L"CHIP1\\B1_Échantillon 2\\ChamberForm.xml")));
}

TEST_F(TemplateWriter, BackgroundWriteReportsChambersAndFailures)
{
    Experiment experiment{0, threeUsedChannels(), 1.5F};
    nameChips(experiment);
    QFuture<void> done = writeTemplateInBackground(experiment, target().toStdWString());
    done.waitForFinished();
    // Progress counts chambers, three chips of four, and not archive entries.
    EXPECT_EQ(done.progressMaximum(), 12);
    EXPECT_EQ(done.progressValue(), 12);
    // Without regulatory data or attached files there are three leading entries, so 30 in total.
    EXPECT_EQ(entryNames(target()).size(), 3 + 3 * 9);

    setResult(experiment, {0, 0, 0}, resultWith(1, 0));
    QFuture<void> failed = writeTemplateInBackground(experiment, target().toStdWString());
    try {
        // The exception is raised on the worker thread and rethrown here. Qt carries exceptions
        // derived from QException across threads, which is why the type caught is
        // TemplateWriteFailure and not the RuntimeError of a direct write.
        failed.waitForFinished();
        FAIL() << "the failure did not reach the caller";
    } catch (const TemplateWriteFailure& failure) {
        EXPECT_EQ(failure.wideMessage(), L"unexpected number of images");
    }
}

// Guards the agreement between writer and readers: a change to the written format that the readers
// do not follow fails here, even if the exact texts in the other tests were updated with it.
TEST_F(TemplateWriter, FormsReadBackWithTheArchiveReaders)
{
    using Vostra::LibOrvidQt::Data::ChannelSample;
    Experiment experiment{0, threeUsedChannels(), 1.5F};
    nameChips(experiment);
    experiment.setComments(L"duplex run");
    experiment.setExposureTime(2, 250);
    experiment.setDetails(L"EXP-7", L"2026-12-16 10:00", L"Kavri5", L"Mix A", L"Panel", false, L"Kit 9", L"H-1");
    experiment.setSoftwareDetails({{1, 2, 3, 4}, L"Vexor Scan", L"SN-42", L"5 um", L"ann"});
    experiment.createPooling({{0, 0, 1}, {0, 2, 3}});
    ReaderChamber chamber = experiment.chamber({0, 2, 0});
    chamber.sampleId = L"S1";
    chamber.comment = L"diluted";
    chamber.channelForms[0] = {1, boost::none, 2.5};
    chamber.channelForms[2] = {3, 1234.5, 1.0};
    experiment.setChamber({0, 2, 0}, chamber);
    write(experiment);

    ZvxArchive archive(target());
    const auto text = [&archive](const char* name) { return archive.readText(name).toStdWString(); };
    const ExperimentFormContent form = readExperimentFormXml(text("ExperimentForm.xml"));
    EXPECT_EQ(form.chipType, Vostra::LibOrvid::Analysis::ChipType::Morvanth);
    EXPECT_EQ(form.comments, L"duplex run");
    ASSERT_EQ(form.fluorophores.size(), 3U);
    // The readers undo the shift by one: the file says FluorophoreID 3, and the entry is found
    // under channel id 2.
    EXPECT_EQ(form.fluorophores.at(2).name, L"HEX");
    EXPECT_EQ(form.fluorophores.at(2).targetId, L"BRAF");
    EXPECT_EQ(form.fluorophores.at(2).colorId, L"#FF188818");
    EXPECT_EQ(form.fluorophores.at(4).colorName, L"Red");

    const auto scan = readScanningFormXml(text("ScanningForm.xml"));
    EXPECT_EQ(scan.zValue, 1.5);
    EXPECT_EQ(scan.exposureTimes, (std::map<std::size_t, std::uint64_t>{{0, 100}, {2, 250}, {4, 100}}));

    // Coordinate {0, 2, 0} is the first row on the third chip, and with four chambers per chip the
    // column equals the chip number, hence A3.
    const char* const chamberForm = "CHIP3\\A3_S1\\ChamberForm.xml";
    // The form holds a concentration of 100 for channel 0, but the reader returns none for this N
    // sample, as it was before writing. Channel 4 had no form and reads back as the default.
    EXPECT_EQ(readChamberFormXml(text(chamberForm)),
              (Vostra::LibOrvidQt::Data::ChannelSamples{
                  {0, ChannelSample{1, boost::none, 2.5}}, {2, ChannelSample{3, 1234.5, 1.0}}, {4, ChannelSample{}}}));
    EXPECT_EQ(readChamberSampleId(text(chamberForm)), L"S1");
    EXPECT_EQ(readChamberComment(text(chamberForm)), L"diluted");

    const ChipPosition chip = readChipDetailsXml(text("CHIP3\\ChipDetails.xml"));
    EXPECT_EQ(chip.chipPositionNo, 3U);
    EXPECT_EQ(chip.holderPositionNo, 1U);

    const ExperimentDetailsContent details = readExperimentDetailsXml(text("ExperimentDetails.xml"));
    EXPECT_EQ(details.details.experimentId, L"EXP-7");
    EXPECT_EQ(details.details.softwareVersionNumber, (Vostra::LibUtils::VostraVersion{1, 2, 3, 4}));
    EXPECT_EQ(details.details.softwareCommercialName, L"Vexor Scan");
    EXPECT_EQ(details.details.serialNumber, L"SN-42");
    EXPECT_EQ(details.details.userName, L"ann");
    EXPECT_EQ(details.details.timestamp, L"2026-12-16 10:00");
    EXPECT_EQ(details.details.scannerType, L"Kavri5");
    EXPECT_EQ(details.details.templateName, L"Panel");
    EXPECT_EQ(details.details.chipHolderId, L"H-1");
    EXPECT_FALSE(details.details.isOfficialTemplate);
    // Poolings are read as labels, not coordinates; turning B1 and D3 back into chambers is left
    // to the caller.
    EXPECT_EQ(details.poolings, (std::vector<std::vector<std::wstring>>{{L"B1", L"D3"}}));
}

// Needs no temporary folder, so it does without the fixture. It has its own suite name because
// GoogleTest does not allow TEST and TEST_F to share one.
TEST(TemplateWriterTarget, UncreatableArchiveNamesThePath)
{
    Experiment experiment{0, threeUsedChannels(), 1.5F};
    const std::wstring path = L"/nonexistent-folder/template.zvx";
    try {
        // The constructor itself has to throw, before write is called, so a bad path is known at
        // once.
        ZvxArchiveWriter writer(experiment, path);
        FAIL() << "created";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"unable to create file " + path);
    }
}

} // namespace
