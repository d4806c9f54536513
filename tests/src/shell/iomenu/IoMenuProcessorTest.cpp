// The I/O menu: each entry asks for a path through the dialog seam, loads or saves a side file
// of the open experiment, shows failures with its prefix, leaves the experiment as it was after
// a failed load, and records loads in the audit trail; the PDF report runs in the background
// between a freeze and an unfreeze.

#include "shell/iomenu/IoMenuProcessor.h"

#include "gui/files/ExperimentFileHelper.h"
#include "gui/files/PdfReportWriter.h"
#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/PopUpCloser.h"
#include "testsupport/LogCapture.h"

#include "liborvidqt/compensation/CompensationFile.h"
#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/PlotSetsJson.h"
#include "liborvidqt/io/ZoningAndPopulationsJson.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::Experiment;
using LibOrvidQt::Data::ExperimentContent;
using LibOrvidQt::Data::ExperimentDataSet;

// Answers every dialog with the next scripted path (empty: cancelled) and records the calls.
class ScriptedDialogs : public FileDialogs {
public:
    // One record for each dialog asked for. `path` holds the starting directory of an open dialog,
    // but the proposed file path of a save dialog.
    struct Call {
        QString caption;
        QString path;
        QString filter;
    };
    QString openFileName(QWidget*, const QString& caption, const QString& directory, const QString& filter) override
    {
        calls.push_back({caption, directory, filter});
        return answer;
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& path, const QString& filter) override
    {
        calls.push_back({caption, path, filter});
        return answer;
    }

    // Stays in force until it is replaced, so two dialogs in a row get the same path. run() and
    // generate() set it before they call an entry.
    QString answer;
    std::vector<Call> calls;
};

// Closes every pop-up that opens while it exists and keeps its message.
class PopUps : public TestSupport::PopUpCloser {
public:
    PopUps() : PopUpCloser(TestSupport::PopUpText::WrappedLabels) {}
};

// Records the files the desktop was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The handler is registered for the whole process and finds the slot by its name, so `open`
    // must stay a slot that takes a QUrl. While it is registered, opening a local file starts no
    // viewer.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// Writes a small PDF, or throws what it is told to, recording its flag.
class StandInReport : public PdfReportWriter {
public:
    // Called in the middle of write(): a throw ends the write there, while a plain return lets it
    // go on, so a test can also use it to hold a report back. It is not atomic like the counters,
    // so change it only while no report is running.
    std::function<void()> fail;
    // Atomic because write() runs in the background while the test thread polls these values.
    std::atomic<int> calls{0};
    std::atomic<bool> lastFlag{false};
    std::atomic<bool> frozenWhenCalled{false};
    // Points at the flag of the IoMenuReport fixture. While it is null, `frozenWhenCalled` is
    // recorded as false.
    std::atomic<bool>* frozen = nullptr;

    void write(ExperimentDataSet*, PlotExporter*, bool is_audit_trail_exported, const std::wstring& path) override
    {
        // Counted before anything else, so `calls` tells that a write has begun, and `completed`,
        // raised on the last line, that it came to its end. A throw from `fail` leaves the two one
        // apart.
        ++calls;
        lastFlag = is_audit_trail_exported;
        frozenWhenCalled = frozen != nullptr && *frozen;
        if (fail) {
            fail();
        }
        QFile file(QString::fromStdWString(path));
        if (file.open(QIODevice::WriteOnly)) {
            file.write("%PDF-1.4\n%%EOF\n");
        }
        ++completed;
    }

    std::atomic<int> completed{0};
};

// Copies the messages in the order of the trail, so tests can compare positions as well as counts
// before and after an entry.
std::vector<std::wstring> messagesOf(const ExperimentDataSet& dataSet)
{
    std::vector<std::wstring> messages;
    for (const auto& entry : dataSet.experiment().auditTrail()) {
        messages.push_back(entry.message);
    }
    return messages;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // ASSERT_TRUE leaves this helper alone, not the test that called it: after a failed open the
    // test is marked as failed but carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray contentOf(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two chambers over three channels, with electronic records, so that entries are kept.
Experiment experimentWithRecords(std::vector<std::size_t> channels = {0, 1, 2})
{
    auto experiment =
        TestSupport::ExperimentBuilder().chambers(2).dropletsPerChamber(40).channels(std::move(channels)).build();
    experiment.restoreRegulatoryData(LibElectronicRecords::RegulatoryData());
    return experiment;
}

class IoMenu : public ::testing::Test {
protected:
    IoMenu()
    {
        auto scripted = std::make_unique<ScriptedDialogs>();
        // The raw pointer is taken before the ownership moves to setFileDialogs(), so that the
        // tests can still set the answer and read the calls.
        dialogs = scripted.get();
        setFileDialogs(std::move(scripted));
        lastDialogDirectory() = folder.path();
        session.loginWithAllPermissions(L"admin");
    }
    ~IoMenu() override
    {
        // The dialogs and the last directory live outside the fixture, so they are undone here.
        // Otherwise the next test would start with this one's dialogs and a folder that no longer
        // exists.
        setFileDialogs(nullptr);
        lastDialogDirectory().clear();
    }

    void load(Experiment&& experiment)
    {
        // Read before the experiment is moved from. The compensation has to be made for the same
        // number of channels, three for the default experiment.
        const auto channels = experiment.channelCount();
        dataSet.setExperiment(
            ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(channels)}, {}));
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    // Runs `entry` with the dialog answering `answer`; returns the pop-ups shown.
    QStringList run(const std::function<void()>& entry, const QString& answer)
    {
        dialogs->answer = answer;
        // Lives just as long as the entry runs, so it collects the messages of this entry alone.
        // This suits entries that finish before they return; the PDF report goes on afterwards and
        // needs generate().
        PopUps popUps;
        entry();
        return popUps.texts;
    }

    // A logged-in user, whom the audit entries name.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    QTemporaryDir folder;
    ScriptedDialogs* dialogs = nullptr;
    QWidget window;
    ExperimentDataSet dataSet;
    // Declared after `dataSet` and `window`, whose addresses it keeps, so that it is destroyed
    // before them.
    IoMenuProcessor menu{&dataSet, nullptr, &window};
    ExperimentFileHelper files{&dataSet, nullptr};
};

// A menu entry as a pointer to member, so that one loop can run them all on the fixture's `menu`.
struct Entry {
    const char* name;
    void (IoMenuProcessor::*slot)();
    QString title;
    QString filter;
};

const std::vector<Entry>& entries()
{
    // The order matters: the cancelling test finds the recorded dialogs by their position here.
    // The PDF report is missing because its slot takes a flag and does not fit the pointer type.
    static const std::vector<Entry> all{
        {"zva save", &IoMenuProcessor::ioZvaSave, "Save .zva file", "Orvid Analysis file (*.zva)"},
        {"zva load", &IoMenuProcessor::ioZvaLoad, "Load .zva file", "Orvid Analysis file (*.zva)"},
        {"zvp save", &IoMenuProcessor::ioZvpSave, "Save .zvp file", "Orvid Plot Settings file (*.zvp)"},
        {"zvp load", &IoMenuProcessor::ioZvpLoad, "Load .zvp file", "Orvid Plot Settings file (*.zvp)"},
        {"zvm save", &IoMenuProcessor::ioZvmSave, "Save .zvm file", "Orvid Compensation file (*.zvm)"},
        {"zvm load", &IoMenuProcessor::ioZvmLoad, "Load .zvm file", "Orvid Compensation file (*.zvm)"},
        {"zvx save", &IoMenuProcessor::ioZvxSave, "Save .zvx template file", "Orvid Template file (*.zvx)"},
    };
    return all;
}

TEST_F(IoMenu, WithoutExperimentEveryEntryShowsTheMessageAndOpensNoDialog)
{
    for (const auto& entry : entries()) {
        // The scripted answer is a usable path, not a cancellation, so the empty list of calls at
        // the end proves that the entry stopped before it asked.
        const auto shown = run([&] { (menu.*entry.slot)(); }, path("x"));
        EXPECT_EQ(shown, QStringList{"Please load an experiment to use this feature."}) << entry.name;
    }
    const auto shown = run([&] { menu.ioPdfReportSave(true); }, path("x.pdf"));
    EXPECT_EQ(shown, QStringList{"Please load an experiment to use this feature."});
    EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(IoMenu, CancellingAnyDialogChangesNothingAndLogsNothing)
{
    load(experimentWithRecords());
    const auto before = files.plotSettingsJson();
    QSignalSpy compensations(&menu, &IoMenuProcessor::newCompensation);
    QSignalSpy plotSets(&menu, &IoMenuProcessor::newPlotSets);
    QSignalSpy freezes(&menu, &IoMenuProcessor::askForFreezeGui);
    LogCapture log;
    for (const auto& entry : entries()) {
        EXPECT_TRUE(run([&] { (menu.*entry.slot)(); }, QString()).isEmpty()) << entry.name;
    }
    EXPECT_TRUE(run([&] { menu.ioPdfReportSave(true); }, QString()).isEmpty());
    EXPECT_EQ(log.text(), L"");
    EXPECT_TRUE(messagesOf(dataSet).empty());
    // Sizes cannot be negative, so a sum of zero means that none of the three signals was sent.
    EXPECT_EQ(compensations.size() + plotSets.size() + freezes.size(), 0);
    EXPECT_EQ(files.plotSettingsJson(), before);
    // A cancelled save must not leave even an empty file behind.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // Titles, filters, and where each dialog starts: the folder, with the proposed name for saves.
    ASSERT_EQ(dialogs->calls.size(), entries().size() + 1);
    for (std::size_t i = 0; i < entries().size(); ++i) {
        EXPECT_EQ(dialogs->calls[i].caption, entries()[i].title);
        EXPECT_EQ(dialogs->calls[i].filter, entries()[i].filter);
    }
    // Positions follow entries(): 0 is the zva save, 1 the zva load, 4 the zvm save and 6 the zvx
    // save. Position 7 is the PDF report, asked for after the loop. The size check above keeps
    // these indexes in range.
    EXPECT_EQ(dialogs->calls[0].path, path("Test.zva"));
    EXPECT_EQ(dialogs->calls[1].path, folder.path());
    EXPECT_EQ(dialogs->calls[4].path, path("compensation.zvm"));
    EXPECT_EQ(dialogs->calls[6].path, path("Test.zvx"));
    EXPECT_EQ(dialogs->calls[7].caption, "Save .pdf file");
    EXPECT_EQ(dialogs->calls[7].path, path("Test.pdf"));
    EXPECT_EQ(dialogs->calls[7].filter, "Pdf files (*.pdf)");
}

TEST_F(IoMenu, InvalidAnalysisFilesLeaveTheZoningAndTellWhy)
{
    // A zoning file of two channels, for a three-channel experiment.
    ExperimentDataSet twoChannels;
    twoChannels.setExperiment(ExperimentContent(experimentWithRecords({0, 1}), {L"", LibOrvid::Compensation(2)}, {}));
    // Written by the application's own helper, so the file is valid in itself and the number of
    // channels is all that can make the load fail.
    ExperimentFileHelper(&twoChannels, nullptr).saveAnalysisFile(path("two.zva"), LibOrvid::Index(0));
    // Well-formed JSON whose zoning is a number, so it can be read and recorded but not
    // understood.
    writeFile(path("bad.zva"), R"({"zoning": 3})");
    // A folder with the right extension: the path exists, yet it cannot be opened as a file.
    ASSERT_TRUE(QDir().mkdir(path("folder.zva")));

    load(experimentWithRecords());
    const auto zoning = files.templateExperiment().analysisFile()->content;
    // `contentRecorded` tells whether the file could be read. If so, its content enters the audit
    // trail before the failure does, which makes two entries; if not, the failure stands alone.
    const struct {
        QString file;
        QString shown;
        bool contentRecorded;
    } cases[] = {
        {"bad.zva", "Unable to load zva file : Invalid .zva file", true},
        {"two.zva", "Unable to load zva file : Unable to load zva file, incoherent channels", true},
        {"missing.zva", "Unable to load zva file : Unable to open file : " + path("missing.zva"), false},
        {"folder.zva", "Unable to load zva file : Unable to open file : " + path("folder.zva"), false},
    };
    for (const auto& entry : cases) {
        // The cases share one data set, so the trail grows from one to the next: `recorded` is 0,
        // 2, 4 and then 5. Only what lies beyond it belongs to the current case.
        const auto recorded = messagesOf(dataSet).size();
        LogCapture log;
        EXPECT_EQ(run([&] { menu.ioZvaLoad(); }, path(entry.file)), QStringList{entry.shown});
        EXPECT_EQ(log.countAt(2, L"Loading zva file : " + path(entry.file).toStdWString()), 1u);
        const auto messages = messagesOf(dataSet);
        std::vector<std::wstring> added(messages.begin() + static_cast<std::ptrdiff_t>(recorded), messages.end());
        // Must stop the test on a mismatch, because added[0] and added.back() below need entries
        // to read.
        ASSERT_EQ(added.size(), entry.contentRecorded ? 2u : 1u) << entry.file.toStdString();
        if (entry.contentRecorded) {
            EXPECT_EQ(added[0], L"Loading .zva file: " + path(entry.file).toStdWString() + L"\nContent: " +
                                    QString::fromUtf8(contentOf(path(entry.file))).toStdWString());
        }
        EXPECT_EQ(added.back(), L"Failed to load .zva file");
        EXPECT_EQ(files.templateExperiment().analysisFile()->content, zoning) << entry.file.toStdString();
    }
}

TEST_F(IoMenu, OversizedSideFilesAreRefusedBeforeTheyAreRead)
{
    load(experimentWithRecords());
    {
        // The inner scope closes the file before the entry tries to open it.
        QFile big(path("big.zvp"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte over the limit: 16 x 1024 x 1024 + 1 = 16777217 bytes. Resizing gives the file
        // that length without the test having to supply the content.
        ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1));
    }
    EXPECT_EQ(run([&] { menu.ioZvpLoad(); }, path("big.zvp")),
              QStringList{"Unable to load zvp file : Unable to open file : " + path("big.zvp") + " (larger than 16 MiB)"});
    EXPECT_EQ(messagesOf(dataSet), std::vector<std::wstring>{L"New plot sets failed to be applied to the experiment."});
}

TEST_F(IoMenu, AnalysisSavedAndLoadedKeepsNonAsciiNamesAndTheChosenPath)
{
    auto experiment = experimentWithRecords();
    LibOrvidQt::Zoning::PosNegThreshold thresholds(experiment.channelIds(), 2, false);
    // Channel 1 gets a different threshold in each of the two chambers, so the 1500 read back
    // below can only come from chamber 0; 2500 would mean chamber 1.
    thresholds.setThreshold(1, 0, 1500);
    thresholds.setThreshold(1, 1, 2500);
    experiment.resetZoning(thresholds);
    experiment.setThresholds(thresholds);
    const auto population = experiment.addPopulation();
    // Greek and Chinese letters show that the name survives the way through the file's UTF-8 text
    // in both directions.
    experiment.population(population).name = QString::fromUtf8("Mutant Ωμέγα 检测");
    experiment.population(population).zones = {1};
    load(std::move(experiment));

    EXPECT_TRUE(run([&] { menu.ioZvaSave(); }, path("saved")).isEmpty());
    // The chosen path has no extension, and the file must appear under exactly that name; the
    // check for "saved.zva" further down shows that none is added.
    ASSERT_TRUE(QFile::exists(path("saved")));
    const auto saved = LibOrvidQt::IO::readZoningAndPopulationsJson(contentOf(path("saved")).toStdString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(boost::get<LibOrvidQt::Zoning::PosNegThreshold>(saved->zoning).thresholdsOfChamber(0).at(1), 1500u)
        << "the menu saves the thresholds of the first chamber";
    EXPECT_FALSE(QFile::exists(path("saved.zva")));
    EXPECT_EQ(lastDialogDirectory(), folder.path()) << "no dialog records its folder";
    EXPECT_TRUE(messagesOf(dataSet).empty()) << "a save records nothing";

    const auto populationCount = dataSet.populationCount();
    // Removed so that the load has something to bring back: the count falls by one here and must
    // return to its old value, with the population under its former index.
    dataSet.removePopulation(population);
    ASSERT_EQ(dataSet.populationCount(), populationCount - 1);
    // Taken after the removal, so that whatever the removal adds to the trail is not counted as
    // part of the load.
    const auto recorded = messagesOf(dataSet).size();
    QSignalSpy populations(&dataSet, &ExperimentDataSet::populationsChanged);
    EXPECT_TRUE(run([&] { menu.ioZvaLoad(); }, path("saved")).isEmpty());
    ASSERT_EQ(dataSet.populationCount(), populationCount);
    EXPECT_EQ(dataSet.population(population).name, QString::fromUtf8("Mutant Ωμέγα 检测"));
    // One load announces the populations once, however many parts of the zoning it replaces.
    EXPECT_EQ(populations.size(), 1);
    EXPECT_EQ(messagesOf(dataSet).size(), recorded + 1);
}

TEST_F(IoMenu, SaveFailuresShowThePrefixAndTheCause)
{
    load(experimentWithRecords());
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString missing = path("missing/run.zva");
    LogCapture log;
    EXPECT_EQ(run([&] { menu.ioZvaSave(); }, missing),
              QStringList{"Unable to save zva file : Unable to open file : " + missing});
    EXPECT_EQ(log.countAt(2, L"Saving zva file as : " + missing.toStdWString()), 1u);
    EXPECT_EQ(log.countAt(4, L"Unable to open file : " + missing.toStdWString()), 1u);

    // A Z value that single precision cannot hold within 0.001 is refused, not fatal.
    LibOrvid::ScanningParameters scanning;
    // Just above 16777216 single precision moves in steps of 2. The nearest value to 16777217.5 is
    // 16777218, which is 0.5 away and far beyond the 0.001 allowed.
    scanning.zValue = 16777217.5;
    for (const std::size_t channel : {0, 1, 2}) {
        scanning.exposureTimes[channel] = 100;
    }
    Experiment far(L"Far", TestSupport::channelMap({0, 1, 2}), scanning, L"", {}, L"", boost::none);
    far.addChamber(TestSupport::ChamberBuilder({0, 1, 2}).build());
    load(std::move(far));
    const auto shown = run([&] { menu.ioZvxSave(); }, path("far.zvx"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Unable to save zvx template file : The Z value")) << shown[0].toStdString();
    EXPECT_FALSE(QFile::exists(path("far.zvx")));
}

TEST_F(IoMenu, PlotSettingsReplaceAllThreeListsOrNothing)
{
    load(experimentWithRecords());
    const auto before = files.plotSettingsJson();
    using namespace LibOrvidQt::Data;
    // Fills all three lists, so a load that replaced just one or two of them would show. The
    // second two-dimensional page is empty and must survive the round trip as well.
    const PlotSets wanted({HistogramPage{{{0, 0}, HistogramPlotSet{boost::none, 2, false}}}},
                          {Dotplot1DPage{{{0, 1}, Dotplot1DSet{boost::none, 1}}}},
                          {Dotplot2DPage{{{1, 0}, Dotplot2DSet{PlotBounds(0, 9000, 0, 8000), 0, 2}}}, Dotplot2DPage{}});
    // Well formed, but channel 5 is not among the channels 0, 1 and 2 of the experiment. It can be
    // parsed and fails only when it is checked against the data set.
    const PlotSets channelFive({HistogramPage{{{0, 0}, HistogramPlotSet{boost::none, 5, true}}}}, {}, {});
    writeFile(path("good.zvp"), QByteArray::fromStdString(LibOrvidQt::IO::writePlotSetsJson(wanted)));
    writeFile(path("five.zvp"), QByteArray::fromStdString(LibOrvidQt::IO::writePlotSetsJson(channelFive)));
    writeFile(path("bad.zvp"), "{ not json");
    QSignalSpy announced(&menu, &IoMenuProcessor::newPlotSets);

    EXPECT_EQ(run([&] { menu.ioZvpLoad(); }, path("bad.zvp")),
              QStringList{"Unable to load zvp file : Invalid .zvp file"});
    // A .zvp file that cannot be parsed leaves just the failure in the trail, whereas an invalid
    // .zva file is recorded with its content first.
    EXPECT_EQ(messagesOf(dataSet), std::vector<std::wstring>{L"New plot sets failed to be applied to the experiment."});

    EXPECT_EQ(run([&] { menu.ioZvpLoad(); }, path("five.zvp")),
              QStringList{"Unable to load zvp file : Invalid plot set, channel 5 is not used in this experiment"});
    const auto messages = messagesOf(dataSet);
    // One entry from bad.zvp, then the content and the failure of five.zvp. The good file adds
    // only its content, which makes four at the end.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], L"Loading zvp file: " + path("five.zvp").toStdWString() + L"\nContent: " +
                               LibUtils::utf8ToWide(LibOrvidQt::IO::writePlotSetsJson(channelFive)));
    EXPECT_EQ(messages[2], L"New plot sets failed to be applied to the experiment.");
    EXPECT_EQ(files.plotSettingsJson(), before);
    EXPECT_EQ(announced.size(), 0);

    EXPECT_TRUE(run([&] { menu.ioZvpLoad(); }, path("good.zvp")).isEmpty());
    EXPECT_EQ(files.plotSettingsJson(), LibOrvidQt::IO::writePlotSetsJson(wanted));
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(messagesOf(dataSet).size(), 4u);
}

TEST_F(IoMenu, CompensationIsAnnouncedBeforeItsEntryWhichShowsTheMatrix)
{
    load(experimentWithRecords());
    const LibOrvid::Compensation spill(std::vector<double>{1, 0.2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    LibOrvid::saveCompensationFile(spill, dataSet.experiment().scanningParameters(),
                                   path("plate.zvm").toStdWString());
    writeFile(path("bad.zvm"), R"({"rotation": [1, 0]})");

    std::vector<std::size_t> entriesWhenAnnounced;
    std::vector<LibOrvid::CompensationWithName> announced;
    // The lambda runs inside the emission, so the size it notes is that of the trail at the moment
    // of the signal. A 0 there, with one entry afterwards, proves that the announcement comes
    // first.
    QObject::connect(&menu, &IoMenuProcessor::newCompensation, [&](const LibOrvid::CompensationWithName& compensation) {
        entriesWhenAnnounced.push_back(messagesOf(dataSet).size());
        announced.push_back(compensation);
    });
    const auto shown = run([&] { menu.ioZvmLoad(); }, path("bad.zvm"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Unable to load zvm file : Unable to parse matrix: ")) << shown[0].toStdString();
    // Unlike the .zva and .zvp loads, a failed compensation load records nothing, so the trail is
    // still empty for the next load.
    EXPECT_TRUE(messagesOf(dataSet).empty());

    EXPECT_TRUE(run([&] { menu.ioZvmLoad(); }, path("plate.zvm")).isEmpty());
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].name, L"plate.zvm");
    EXPECT_EQ(entriesWhenAnnounced, std::vector<std::size_t>{0});
    // The expected entry is built from the announced compensation, not from the bytes of the file
    // as in the .zva test.
    const auto text = LibUtils::utf8ToWide(LibOrvid::compensationToJson(announced[0].compensation));
    EXPECT_EQ(messagesOf(dataSet),
              std::vector<std::wstring>{L"Loading .zvm file: " + path("plate.zvm").toStdWString() + L"\nContent: " + text});
    EXPECT_EQ(text.find(L"is_normalized"), std::wstring::npos);
}

class IoMenuReport : public IoMenu {
protected:
    IoMenuReport()
    {
        auto writer = std::make_unique<StandInReport>();
        report = writer.get();
        // Lets the writer note, from its own thread, whether the window was already frozen when
        // the write began.
        report->frozen = &frozen;
        setPdfReportWriter(std::move(writer));
        QObject::connect(&menu, &IoMenuProcessor::askForFreezeGui, [this] { frozen = true; });
        QObject::connect(&menu, &IoMenuProcessor::releaseFreezeGui, [this] { frozen = false; });
        load(experimentWithRecords());
    }
    ~IoMenuReport() override { setPdfReportWriter(nullptr); }

    // Requests the report into `file` and waits for its end; returns the pop-ups shown.
    QStringList generate(const QString& file, bool withAuditTrail)
    {
        dialogs->answer = file;
        PopUps popUps;
        // Created before the request, so that the release cannot be missed.
        QSignalSpy released(&menu, &IoMenuProcessor::releaseFreezeGui);
        menu.ioPdfReportSave(withAuditTrail);
        // The request returns before the report is done. Waiting for both the release and the
        // message avoids relying on which of them comes first; on a timeout the test is marked as
        // failed and the texts seen so far are returned.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return released.size() == 1 && !popUps.texts.isEmpty(); }));
        return popUps.texts;
    }

    // Set by the signals and read by the writer's thread, hence atomic. It is destroyed before
    // `menu`, which belongs to the base class, so a test should see its report end before it
    // returns.
    std::atomic<bool> frozen{false};
    StandInReport* report = nullptr;
    UrlRecorder desktop;
};

TEST_F(IoMenuReport, WrittenReportIsRecordedAnnouncedAndOpened)
{
    LogCapture log;
    EXPECT_EQ(generate(path("report.pdf"), false), QStringList{"The PDF report has been successfully generated."});
    EXPECT_TRUE(report->frozenWhenCalled);
    EXPECT_FALSE(frozen);
    EXPECT_FALSE(report->lastFlag);
    EXPECT_EQ(desktop.opened, QStringList{path("report.pdf")});
    EXPECT_EQ(messagesOf(dataSet), std::vector<std::wstring>{L"The PDF report of the experiment has been generated to: " +
                                                             path("report.pdf").toStdWString()});
    generate(path("audited.pdf"), true);
    EXPECT_TRUE(report->lastFlag);
    // The second write also shows that the end of the first report lets a new one start.
    EXPECT_EQ(report->calls, 2);
}

TEST_F(IoMenuReport, RequestsWhileAReportRunsAreIgnoredAndItsEndIsAwaited)
{
    std::atomic<bool> release{false};
    // Used as a gate rather than a failure: the write is held until `release` is set, so the first
    // report is certainly still running when the second request is made.
    report->fail = [&release] {
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    dialogs->answer = path("first.pdf");
    // The steps of generate() are written out here because it would wait for the end of the
    // report, which must not come yet.
    PopUps popUps;
    QSignalSpy released(&menu, &IoMenuProcessor::releaseFreezeGui);
    menu.ioPdfReportSave(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return report->calls == 1; }));
    menu.ioPdfReportSave(true);
    EXPECT_EQ(dialogs->calls.size(), 1u) << "the second request asks nothing";
    release = true;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return released.size() == 1 && !popUps.texts.isEmpty(); }));
    EXPECT_EQ(report->calls, 1);
    EXPECT_FALSE(frozen) << "the window is released after the report that froze it";

    // A processor destroyed while its report runs waits for the report's end.
    report->fail = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
    auto second = std::make_unique<IoMenuProcessor>(&dataSet, nullptr, &window);
    second->ioPdfReportSave(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return report->calls == 2; }));
    // The write is still in its sleep of 100 ms here. `completed` can be relied on to read 2 right
    // afterwards because the destructor waits; the first report accounts for the other 1.
    second.reset();
    EXPECT_EQ(report->completed, 2);
}

TEST_F(IoMenuReport, FailedReportShowsOnlyThatItFailedAndLogsTheCause)
{
    const struct {
        // One case throws the library's own error, whose text is logged; the other throws an int,
        // which carries no text and is logged as unknown. The user sees the same message for both.
        std::function<void()> fail;
        std::wstring logged;
    } cases[] = {
        {[] { throw LibUtils::RuntimeError(L"Cannot export pdf: no current user"); }, L"Cannot export pdf: no current user"},
        {[] { throw 42; }, L"unknown error"},
    };
    for (const auto& entry : cases) {
        report->fail = entry.fail;
        LogCapture log;
        EXPECT_EQ(generate(path("failed.pdf"), true), QStringList{"Unable to save pdf report file."});
        EXPECT_EQ(log.countAt(2, entry.logged), 1u);
        // A failure must release the window too, and the second round shows that another report
        // can be asked for after one that failed.
        EXPECT_FALSE(frozen);
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(messagesOf(dataSet).empty());
}

} // namespace
} // namespace Vostra::Gui

#include "IoMenuProcessorTest.moc"
