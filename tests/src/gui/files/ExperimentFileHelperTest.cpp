// The side files of the open experiment: default names that stay file names, text files that
// read back as written and replace an existing file only when complete, the template with its
// attached files, and the report through its writer.

#include "gui/files/ExperimentFileHelper.h"
#include "gui/files/PdfReportWriter.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "testsupport/LogCapture.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"
#include "libutils/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::CompensationWithName;
using LibOrvid::Index;
using LibOrvidQt::Data::Experiment;
using LibOrvidQt::Data::ExperimentContent;

const std::vector<std::size_t> threeChannels{0, 2, 4};

LibOrvid::ScanningParameters scanning(double zValue, std::uint64_t exposureTime)
{
    LibOrvid::ScanningParameters parameters;
    parameters.zValue = zValue;
    for (const auto channel : threeChannels) {
        parameters.exposureTimes[channel] = exposureTime;
    }
    return parameters;
}

struct ExperimentSpec {
    std::wstring name = L"Run 7";
    std::size_t chambers = 2;
    double zValue = 1.25;
    std::uint64_t exposureTime = 100;
    std::wstring configName = L"config.yaml";
    LibOrvidQt::Data::ExperimentDetails details;
};

Experiment experimentOf(const ExperimentSpec& spec)
{
    LibOrvid::Analysis::Config config;
    config.name = spec.configName;
    config.m_chip_type = LibOrvid::Analysis::ChipType::Tesk;
    Experiment experiment(spec.name, TestSupport::channelMap(threeChannels), scanning(spec.zValue, spec.exposureTime),
                          L"", config, L"/data/run.zvr", boost::none);
    for (std::size_t number = 0; number < spec.chambers; ++number) {
        experiment.addChamber(TestSupport::ChamberBuilder(threeChannels)
                                  .ids(L"C1", L"A" + std::to_wstring(number + 1))
                                  .position(number)
                                  .droplets(10)
                                  .details(spec.details)
                                  .build());
    }
    experiment.setModified(false);
    return experiment;
}

// A spillover of 10 % from the first channel into the second.
LibOrvid::Compensation spillover()
{
    return LibOrvid::Compensation(std::vector<double>{1, 0.1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class ExperimentFiles : public ::testing::Test {
protected:
    void load(Experiment&& experiment, CompensationWithName compensation = {L"", LibOrvid::Compensation(3)})
    {
        dataSet.setExperiment(ExperimentContent(std::move(experiment), std::move(compensation), {}));
    }
    void load(const ExperimentSpec& spec = {}) { load(experimentOf(spec)); }
    QString path(const QString& name) const { return folder.filePath(name); }

    LibOrvidQt::Data::ExperimentDataSet dataSet;
    ExperimentFileHelper helper{&dataSet, nullptr};
    QTemporaryDir folder;
};

TEST_F(ExperimentFiles, DefaultNamesAreFileNamesWhateverTheNames)
{
    const struct {
        std::wstring experiment;
        std::wstring compensation;
        std::wstring configuration;
        QString stem;
        QString compensationFile;
        QString configurationFile;
    } cases[] = {
        {L"Run 7", L"", L"config.yaml", "Run 7", "compensation.zvm", "config.yaml"},
        {L"a/b", L"m.zvm", L"assay.yaml", "a_b", "m.zvm", "assay.yaml"},
        {L"", L"m.ZVM", L"config.yaml", "", "m.ZVM.zvm", "config.yaml"}, // the suffix test is case-sensitive
        {L"..\\up", L"../x", L"../../cfg.yaml", ".._up", ".._x.zvm", ".._.._cfg.yaml"},
    };
    for (const auto& entry : cases) {
        ExperimentSpec spec;
        spec.name = entry.experiment;
        spec.configName = entry.configuration;
        load(experimentOf(spec), {entry.compensation, LibOrvid::Compensation(3)});
        const std::string label = entry.stem.toStdString();
        EXPECT_EQ(helper.defaultAnalysisFileName(), entry.stem + ".zva") << label;
        EXPECT_EQ(helper.defaultPlotSettingsFileName(), entry.stem + ".zvp") << label;
        EXPECT_EQ(helper.defaultTemplateFileName(), entry.stem + ".zvx") << label;
        EXPECT_EQ(helper.defaultPdfReportFileName(), entry.stem + ".pdf") << label;
        EXPECT_EQ(helper.defaultCompensationFileName(), entry.compensationFile) << label;
        EXPECT_EQ(helper.configurationName(), entry.configurationFile) << label;
        EXPECT_EQ(helper.experimentName(), QString::fromStdWString(entry.experiment)) << label;
    }
}

TEST_F(ExperimentFiles, AnalysisFileCarriesTheThresholdsOfTheChamberAsked)
{
    auto experiment = experimentOf({});
    LibOrvidQt::Zoning::PosNegThreshold thresholds(threeChannels, 2, false);
    thresholds.setThreshold(2, 0, 1500);
    thresholds.setThreshold(2, 1, 2500);
    experiment.resetZoning(thresholds);
    experiment.setThresholds(thresholds);
    const auto population = experiment.addPopulation();
    experiment.population(population).name = QString::fromUtf8("Mutant ä检测");
    experiment.population(population).zones = {1};
    load(std::move(experiment));

    for (const std::size_t chamber : {0, 1}) {
        const QString file = path(QString("chamber%1").arg(chamber));
        helper.saveAnalysisFile(file, Index(chamber));
        const auto read = LibOrvidQt::IO::readZoningAndPopulationsJson(contentOf(file).toStdString());
        ASSERT_TRUE(read) << chamber;
        const auto& zoning = boost::get<LibOrvidQt::Zoning::PosNegThreshold>(read->zoning);
        EXPECT_EQ(zoning.thresholdsOfChamber(0).at(2), chamber == 0 ? 1500u : 2500u);
        ASSERT_GT(read->populations.size(), 0u);
        const auto last = LibOrvidQt::Population::Index(read->populations.size() - 1);
        EXPECT_EQ(read->populations.at(last).name, QString::fromUtf8("Mutant ä检测"));
    }
}

TEST_F(ExperimentFiles, TextFilesGoToThePathAsGiven)
{
    load();
    const std::vector<std::function<void(const QString&)>> writers{
        [&](const QString& file) { helper.saveAnalysisFile(file, Index(0)); },
        [&](const QString& file) { helper.saveCompensationFile(file); },
        [&](const QString& file) { helper.savePlotSettingsFile(file); },
        [&](const QString& file) { helper.saveConfigurationFile(file); },
    };
    const std::vector<std::string> expected{helper.compensationJson(), helper.plotSettingsJson()};
    for (std::size_t i = 0; i < writers.size(); ++i) {
        const QString file = path(QString("side file %1").arg(i));
        writers[i](file);
        EXPECT_FALSE(contentOf(file).isEmpty()) << i;
        EXPECT_FALSE(QFile::exists(file + ".zva") || QFile::exists(file + ".zvm")) << i;
    }
    EXPECT_EQ(contentOf(path("side file 1")).toStdString(), expected[0]);
    EXPECT_EQ(contentOf(path("side file 2")).toStdString(), expected[1]);
    EXPECT_TRUE(contentOf(path("side file 3")).contains("m_chip_type"));
}

TEST_F(ExperimentFiles, SaveIntoAMissingFolderIsLoggedAndThrown)
{
    load();
    const QString file = path("missing/run.zva");
    LogCapture log;
    try {
        helper.saveAnalysisFile(file, Index(0));
        FAIL() << "no error";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Unable to open file : " + file.toStdWString());
    }
    EXPECT_EQ(log.countAt(4, L"Unable to open file : " + file.toStdWString()), 1u);
}

TEST_F(ExperimentFiles, FailedSavesLeaveAnExistingFileAsItWas)
{
    // An exposure time of 0 cannot normalise the compensation, and a Z value beyond single
    // precision cannot enter a template: both fail after the target was chosen.
    ExperimentSpec spec;
    spec.exposureTime = 0;
    spec.zValue = 1e300;
    load(experimentOf(spec), {L"spill", spillover()});
    static const char previous[] = "previous content \xff\x00 kept";
    const QByteArray before(previous, sizeof previous - 1);
    for (const QString name : {"old.zvm", "old.zvx"}) {
        writeFile(path(name), before);
    }
    EXPECT_THROW(helper.saveCompensationFile(path("old.zvm")), LibUtils::RuntimeError);
    try {
        helper.saveTemplateFile(path("old.zvx"));
        FAIL() << "no error";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_NE(std::string(error.what()).find("Z value"), std::string::npos) << error.what();
    }
    EXPECT_EQ(contentOf(path("old.zvm")), before);
    EXPECT_EQ(contentOf(path("old.zvx")), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "no temporary file left";
}

class Template : public ExperimentFiles {
protected:
    // Entry names of the template written from the data set.
    QStringList written()
    {
        const QString file = path("template.zvx");
        helper.saveTemplateFile(file);
        archive = std::make_unique<LibOrvidQt::IO::ZvxArchive>(file);
        return archive->entryNames();
    }
    std::unique_ptr<LibOrvidQt::IO::ZvxArchive> archive;
};

TEST_F(Template, HoldsTheSideFilesAndNoChipHolder)
{
    LibOrvidQt::Data::ExperimentDetails details;
    details.scannerType = L"Kavri6";
    details.mixName = L"Mix B";
    details.kitName = L"Kit 1";
    ExperimentSpec spec;
    spec.name = L"Run/7";
    spec.details = details;
    load(experimentOf(spec));
    dataSet.setModified(true);
    ASSERT_EQ(dataSet.displayedExperimentName(), "*Run/7");

    const QStringList entries = written();
    for (const QString name : {"Run_7.zva", "config.yaml", "Run_7.zvp"}) {
        EXPECT_TRUE(entries.contains(name)) << name.toStdString() << " in " << entries.join(", ").toStdString();
    }
    EXPECT_FALSE(entries.contains("compensation.zvm")) << "an unnamed identity is not attached";
    for (const QString& entry : entries) {
        EXPECT_FALSE(entry.contains("/")) << "no chip or chamber entry: " << entry.toStdString();
    }
    EXPECT_EQ(archive->readText("Run_7.zvp").toStdString(), helper.plotSettingsJson());
    const QString details_xml = archive->readText("ExperimentDetails.xml");
    EXPECT_TRUE(details_xml.contains("<ExperimentID>Run/7</ExperimentID>")) << details_xml.toStdString();
    EXPECT_TRUE(details_xml.contains("<ScannerType>Kavri6</ScannerType>"));
    EXPECT_TRUE(details_xml.contains("<KitName>Kit 1</KitName>"));
}

TEST_F(Template, AttachesTheCompensationWhenNamedOrNotIdentity)
{
    const struct {
        CompensationWithName compensation;
        QString attached;
    } cases[] = {
        {{L"", LibOrvid::Compensation(3)}, ""},
        {{L"plate.zvm", LibOrvid::Compensation(3)}, "plate.zvm"},
        {{L"", spillover()}, "compensation.zvm"},
    };
    for (const auto& entry : cases) {
        load(experimentOf({}), entry.compensation);
        const QStringList zvm = written().filter(".zvm");
        EXPECT_EQ(zvm, entry.attached.isEmpty() ? QStringList() : QStringList{entry.attached});
        if (!entry.attached.isEmpty()) {
            EXPECT_EQ(archive->readText(entry.attached).toStdString(), helper.compensationJson());
        }
    }
}

TEST_F(Template, TakesTheChipTypeOfTheFirstChamberElseOfTheConfiguration)
{
    // The configuration says Tesk (16-chamber chips, written as "ilvo"); the chamber's
    // details, when they name one, say Morvanth.
    load(experimentOf({}));
    written();
    EXPECT_TRUE(archive->readText("ExperimentForm.xml").contains("\"ilvo\""));
    LibOrvidQt::Data::ExperimentDetails details;
    details.chipType = LibOrvid::Analysis::ChipType::Morvanth;
    ExperimentSpec spec;
    spec.details = details;
    load(experimentOf(spec));
    written();
    EXPECT_TRUE(archive->readText("ExperimentForm.xml").contains("\"morvanth\""))
        << archive->readText("ExperimentForm.xml").toStdString();
}

TEST_F(Template, EmptyExperimentIsRefusedAndLogged)
{
    ExperimentSpec spec;
    spec.chambers = 0;
    load(experimentOf(spec));
    LogCapture log;
    try {
        helper.saveTemplateFile(path("empty.zvx"));
        FAIL() << "no error";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Unable to create a template file from an empty experiment");
    }
    EXPECT_EQ(log.countAt(4, L"Unable to create a template file from an empty experiment"), 1u);
    EXPECT_FALSE(QFile::exists(path("empty.zvx")));
}

// Records what it was asked, then writes a small file or throws.
class StandInReportWriter : public PdfReportWriter {
public:
    struct Call {
        LibOrvidQt::Data::ExperimentDataSet* dataSet;
        bool withAuditTrail;
        std::wstring path;
    };
    explicit StandInReportWriter(std::vector<Call>* calls) : m_calls(calls) {}
    void write(LibOrvidQt::Data::ExperimentDataSet* dataSet, PlotExporter*, bool is_audit_trail_exported,
               const std::wstring& path) override
    {
        m_calls->push_back({dataSet, is_audit_trail_exported, path});
    }

private:
    std::vector<Call>* m_calls;
};

TEST_F(ExperimentFiles, ReportGoesThroughTheInstalledWriterWithItsFlag)
{
    load();
    auto previous = setPdfReportWriter(nullptr);
    try {
        helper.writePdfReport(path("r.pdf"), true);
        FAIL() << "no error";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Cannot export pdf: no report writer is installed");
    }
    std::vector<StandInReportWriter::Call> calls;
    setPdfReportWriter(std::make_unique<StandInReportWriter>(&calls));
    helper.writePdfReport(path("a.pdf"), false);
    helper.writePdfReport(path("b.pdf"), true);
    setPdfReportWriter(std::move(previous));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].dataSet, &dataSet);
    EXPECT_FALSE(calls[0].withAuditTrail);
    EXPECT_TRUE(calls[1].withAuditTrail);
    EXPECT_EQ(calls[1].path, path("b.pdf").toStdWString());
}

} // namespace
} // namespace Vostra::Gui
