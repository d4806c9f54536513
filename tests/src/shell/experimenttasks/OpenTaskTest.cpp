// Opening experiment files through the central screen: the freeze around the task, what the
// screens and the data set hold afterwards, and every failure, which leaves the loaded
// experiment as it was.
#include "ExperimentTaskFixture.h"

#include "screens/analysis/AnalyseDataWidget.h"
#include "visualization/dotplots/Dotplot1d.h"

#include "datastandin/DataServiceStandIn.h"
#include "datastandin/TestKeys.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "libelectronicrecords/dataservice/OrvidDataServiceApi.h"
#include "liborvidqt/services/FakeRegulatoryService.h"
#include "libutils/TextConversion.h"
#include "testsupport/LogCapture.h"

#include <QFile>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;

QList<SortedIndex> firstRows(std::uint64_t count)
{
    QList<SortedIndex> rows;
    for (std::uint64_t row = 0; row < count; ++row) {
        rows.append(SortedIndex(row));
    }
    return rows;
}

TEST_F(ExperimentTaskTest, OpeningAFileFreezesThenShowsItsExperimentOnThePlots)
{
    const struct {
        QString path;
        std::size_t chambers;
        QString name;
    } files[] = {
        {writeZvr(QStringLiteral("First run.zvr")), 3, QStringLiteral("First run")},
        {writeZvx(QStringLiteral("Reader run.zvx")), 2, QStringLiteral("Reader run")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name.toStdString());
        central.openItem(4, 0);
        LogCapture log;
        ModalScript modals;
        const int before = started.size();
        central.doOpenExperiment(file.path);
        ASSERT_TRUE(settle());
        EXPECT_EQ(started.size(), before + 1);
        EXPECT_EQ(finished.size(), before + 1);
        EXPECT_EQ(modals.texts, QStringList());
        EXPECT_EQ(dataSet.chamberCount(), file.chambers);
        EXPECT_EQ(dataSet.displayedExperimentName().remove(QLatin1Char('*')), file.name);
        EXPECT_EQ(probe->received, firstRows(file.chambers));
        EXPECT_EQ(central.currentWidget(), central.findChild<AnalyseDataWidget*>());
        EXPECT_EQ(recent.takeLast().at(0).toString(), file.path);
        EXPECT_EQ(log.countAt(0, L"Loading experiment done in "), 1U + (file.path.endsWith(".zvr") ? 1U : 0U))
            << LibUtils::wideToUtf8(log.text());
        EXPECT_EQ(log.countAt(2, L"Selected file : " + file.path.toStdWString()), 1U);
    }
}

TEST_F(ExperimentTaskTest, AFileThatCannotBeReadIsReportedAndTheLoadedExperimentStays)
{
    const QString good = writeZvr(QStringLiteral("good.zvr"));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    const auto writeFile = [this](const QString& name, const QByteArray& content) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const struct {
        const char* name;
        QString path;
    } files[] = {
        {"damaged", writeFile(QStringLiteral("damaged.zvr"), bytes.left(16) + QByteArray(400, '\xa5'))},
        {"truncated", writeFile(QStringLiteral("truncated.zvr"), bytes.left(bytes.size() / 2))},
        {"foreign", writeFile(QStringLiteral("picture.zvr"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
        {"missing", folder.filePath(QStringLiteral("missing.zvr"))},
        {"missing archive", folder.filePath(QStringLiteral("missing.zvx"))},
    };
    load(chambersOnChip(L"C9", 4));
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        LogCapture log;
        ModalScript modals({QStringLiteral("OK")});
        central.doOpenExperiment(file.path);
        ASSERT_TRUE(settle());
        EXPECT_EQ(finished.size(), started.size());
        ASSERT_EQ(modals.texts.size(), 1);
        EXPECT_TRUE(modals.texts.at(0).startsWith(openFailure + QStringLiteral("Unable to open file")))
            << modals.texts.at(0).toStdString();
        EXPECT_EQ(log.countAt(4, openFailure.toStdWString()), 1U);
        EXPECT_EQ(chamberIds(), (std::vector<std::wstring>{L"C9-A1", L"C9-A2", L"C9-A3", L"C9-A4"}));
        EXPECT_EQ(dataSet.displayedExperimentName(), QStringLiteral("Run"));
    }
    // The window is usable: the next file opens.
    central.doOpenExperiment(good);
    ASSERT_TRUE(settle());
    EXPECT_EQ(dataSet.displayedExperimentName(), QStringLiteral("good"));
}

TEST_F(ExperimentTaskTest, AFailedOpenGivesThePagesAndThePlotsTheSelectionBack)
{
    const QString good = writeZvr(QStringLiteral("good.zvr"));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    QFile damaged(folder.filePath(QStringLiteral("damaged.zvr")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(goodFile.readAll().left(16) + QByteArray(400, '\xa5'));
    damaged.close();
    load(chambersOnChip(L"C9", 4));
    central.openItem(2, 0);
    const QList<SortedIndex> chosen{SortedIndex(1), SortedIndex(2)};
    dataSet.onChamberSelectionChanged(chosen);
    const auto chambersBefore = dataSet.selectedChambers();
    dataSet.setModified(true);

    ModalScript modals({QStringLiteral("No"), QStringLiteral("OK")});
    central.doOpenExperiment(damaged.fileName());
    ASSERT_TRUE(settle());
    ASSERT_EQ(modals.texts.size(), 2);
    EXPECT_TRUE(modals.texts.at(1).startsWith(openFailure)) << modals.texts.at(1).toStdString();
    EXPECT_EQ(probe->received, chosen);
    EXPECT_EQ(dataSet.currentSelection(), chosen);
    EXPECT_EQ(dataSet.selectedChambers(), chambersBefore);
    // The 1-D page's plots show those chambers again (its hidden export plot aside).
    int shown = 0;
    for (const auto* plot : central.findChild<AnalyseDataWidget*>()->findChildren<Visualization::Dotplots::Dotplot1d*>()) {
        if (!plot->isHidden()) {
            ++shown;
            EXPECT_EQ(plot->selection(), chambersBefore);
        }
    }
    EXPECT_GT(shown, 0);
}

TEST_F(ExperimentTaskTest, RecordsMustFitTheService)
{
    QString withRecords;
    {
        session.reset();
        session.emplace(TestSupport::ServiceSession::regulated());
        session->loginWithAllPermissions(L"admin");
        FileSpec spec;
        spec.withRecords = true;
        withRecords = writeZvr(QStringLiteral("regulated.zvr"), spec);
    }
    const QString withoutRecords = writeZvr(QStringLiteral("research.zvr"));
    const struct {
        const char* name;
        bool regulated;
        QString path;
        QString failure;
    } cases[] = {
        {"records under research", false, withRecords,
         "Regulatory experimental files are not compatible with Zephral Vexor. Please use a orvid(R) system "
         "software with CFR 21 part 11 compliance."},
        {"no records under regulation", true, withoutRecords,
         "Experimental files generated with Zephral Vexor are not compatible with Zephral Vexor. Please use "
         "Zephral Vexor."},
        {"records under regulation", true, withRecords, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.reset();
        session.emplace(c.regulated ? TestSupport::ServiceSession::regulated()
                                    : TestSupport::ServiceSession::research());
        if (c.regulated) {
            session->loginWithAllPermissions(L"admin");
        }
        ModalScript modals({QStringLiteral("OK")});
        central.doOpenExperiment(c.path);
        ASSERT_TRUE(settle());
        if (c.failure.isEmpty()) {
            EXPECT_EQ(modals.texts, QStringList());
            EXPECT_EQ(dataSet.displayedExperimentName(), QStringLiteral("regulated"));
            ASSERT_FALSE(auditTrail().empty());
            EXPECT_EQ(auditTrail().back(), L"Experiment loaded: regulated");
        } else {
            EXPECT_EQ(modals.texts, QStringList{openFailure + c.failure});
            EXPECT_FALSE(dataSet.isExperimentLoaded());
        }
    }
}

// Against the Data Service stand-in: the registered checksum lets the file open, another one
// refuses it with the service's message.
TEST_F(ExperimentTaskTest, ARegulatedFileOpensOnlyWithItsRegisteredChecksum)
{
    TestSupport::DataServiceStandIn standIn;
    standIn.addAccount({"alice", "se:cret", "Alice Liddell", "Analyst", {"Analyse Experiment"}});
    standIn.setClientPublicKey(TestSupport::clientKeys().publicKeySpki);
    standIn.setNextUid("record-41");
    LibElectronicRecords::OrvidDataServiceApi client(standIn.baseAddress(), TestSupport::clientKeys().privateKeyPkcs1,
                                                     std::chrono::milliseconds(5000));
    ASSERT_TRUE(client.initialize().get());
    session.reset();
    LibElectronicRecords::UserManagement users;
    LibElectronicRecords::userService = &client;
    LibElectronicRecords::fileService = &client;
    LibElectronicRecords::userManagement = &users;
    ASSERT_TRUE(users.login(L"alice", L"se:cret").get());
    FileSpec spec;
    spec.withRecords = true;
    const QString path = writeZvr(QStringLiteral("signed run.zvr"), spec);
    ASSERT_TRUE(standIn.registeredChecksum("record-41"));

    ModalScript modals({QStringLiteral("OK")});
    central.doOpenExperiment(path);
    ASSERT_TRUE(settle());
    EXPECT_EQ(modals.texts, QStringList());
    EXPECT_EQ(dataSet.displayedExperimentName(), QStringLiteral("signed run"));
    EXPECT_EQ(standIn.count(TestSupport::Endpoint::CheckChecksum), 1U);

    standIn.registerChecksum("record-41", "0123456789abcdef0123456789abcdef");
    load(chambersOnChip(L"C9", 1, true));
    central.doOpenExperiment(path);
    ASSERT_TRUE(settle());
    ASSERT_EQ(modals.texts.size(), 1);
    EXPECT_TRUE(modals.texts.at(0).startsWith(openFailure + QStringLiteral("Fail: "))) << modals.texts.at(0).toStdString();
    EXPECT_GT(modals.texts.at(0).size(), (openFailure + QStringLiteral("Fail: ")).size());
    EXPECT_EQ(chamberIds(), std::vector<std::wstring>{L"C9-A1"});
    LibElectronicRecords::userService = nullptr;
    LibElectronicRecords::fileService = nullptr;
    LibElectronicRecords::userManagement = nullptr;
}

// A regulated service whose checksum checks end cancelled.
class CancellingService : public LibOrvidQt::RegulatoryDataService::FakeRegulatoryService {
public:
    CancellingService() : FakeRegulatoryService({L"test-all", L"test-validator", L"test-none", L"the test"}) {}

    LibElectronicRecords::ServiceTask<void> checkThatChecksumIsValid(const std::wstring&, const std::wstring&) override
    {
        pplx::cancellation_token_source source;
        source.cancel();
        return LibElectronicRecords::ServiceTask<void>(pplx::create_task(
            [] { return tl::expected<void, LibElectronicRecords::GenericError>(); }, source.get_token()));
    }
};

TEST_F(ExperimentTaskTest, ACancelledChecksumCheckFailsTheOpen)
{
    session.reset();
    CancellingService service;
    LibElectronicRecords::UserManagement users;
    LibElectronicRecords::userService = &service;
    LibElectronicRecords::fileService = &service;
    LibElectronicRecords::userManagement = &users;
    ASSERT_TRUE(users.login(L"admin", L"test-all").get());
    const QString path = writeZvr(QStringLiteral("cancelled.zvr"), chambersOnChip(L"C1", 2, true));

    ModalScript modals({QStringLiteral("OK")});
    central.doOpenExperiment(path);
    ASSERT_TRUE(settle());
    ASSERT_EQ(modals.texts.size(), 1);
    EXPECT_EQ(modals.texts.at(0), openFailure + QStringLiteral("Fail: the checksum check was cancelled"));
    EXPECT_FALSE(dataSet.isExperimentLoaded());
    EXPECT_EQ(finished.size(), started.size());
    LibElectronicRecords::userService = nullptr;
    LibElectronicRecords::fileService = nullptr;
    LibElectronicRecords::userManagement = nullptr;
}

TEST_F(ExperimentTaskTest, AModifiedExperimentIsOfferedForSavingBeforeAnotherOpens)
{
    const QString other = writeZvr(QStringLiteral("other.zvr"));
    const QString question = QStringLiteral(
        "The current experiment has been modified. Do you want to save it before opening a new experiment?");
    const struct {
        const char* name;
        QString answer;
        QString savedTo;
        bool dialogShown;
    } cases[] = {
        {"yes", QStringLiteral("Yes"), folder.filePath(QStringLiteral("kept.zvr")), true},
        {"yes with a failing save", QStringLiteral("Yes"), folder.filePath(QStringLiteral("no folder/kept.zvr")), false},
        {"no", QStringLiteral("No"), QString(), true},
        {"cancel", QStringLiteral("Cancel"), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load({}, (c.savedTo.isEmpty() ? folder.filePath(QStringLiteral("unsaved.zvr")) : c.savedTo).toStdWString());
        dataSet.setModified(true);
        dialogs.openCaptions.clear();
        const bool failingSave = QString(c.name).contains("failing");
        ModalScript modals(failingSave ? QStringList{c.answer, QStringLiteral("OK")} : QStringList{c.answer});
        central.openExperiment();
        ASSERT_TRUE(settle());
        EXPECT_EQ(modals.texts.value(0), question);
        EXPECT_EQ(dialogs.openCaptions.size(), c.dialogShown ? 1 : 0);
        if (!c.savedTo.isEmpty()) {
            EXPECT_EQ(QFileInfo::exists(c.savedTo), !failingSave);
            EXPECT_EQ(dataSet.isModified(), failingSave);
        }
        if (failingSave) {
            ASSERT_EQ(modals.texts.size(), 2);
            EXPECT_TRUE(modals.texts.at(1).startsWith(saveFailure)) << modals.texts.at(1).toStdString();
        }
        EXPECT_EQ(modals.unexpected, 0);
    }

    // A recent file chosen with a modified experiment asks the same; "No" opens it.
    dataSet.setModified(true);
    ModalScript modals({QStringLiteral("No")});
    central.doOpenExperiment(other);
    ASSERT_TRUE(settle());
    EXPECT_EQ(modals.texts, QStringList{question});
    EXPECT_EQ(dataSet.displayedExperimentName(), QStringLiteral("other"));
}

TEST_F(ExperimentTaskTest, TheOpenDialogIgnoresACancelOrAMissingFile)
{
    for (const QString& answer : {QString(), folder.filePath(QStringLiteral("gone.zvr"))}) {
        dialogs.openAnswers = QStringList{answer};
        central.openExperiment();
    }
    EXPECT_EQ(dialogs.openCaptions, (QStringList{"Select the experiment to load", "Select the experiment to load"}));
    EXPECT_EQ(started.size(), 0);
    EXPECT_EQ(recent.size(), 0);

    const QString path = writeZvr(QStringLiteral("chosen.zvr"));
    dialogs.openAnswers = QStringList{path};
    central.openExperiment();
    ASSERT_TRUE(settle());
    EXPECT_EQ(dataSet.displayedExperimentName(), QStringLiteral("chosen"));
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent.at(0).at(0).toString(), path);
}

TEST_F(ExperimentTaskTest, AScreenDestroyedDuringAnOpenWaitsForIt)
{
    const QString path = writeZvr(QStringLiteral("late.zvr"));
    auto second = std::make_unique<CentralScreen>(&dataSet, &exporter);
    second->doOpenExperiment(path);
    second.reset();
    EXPECT_EQ(dataSet.chamberCount(), 3U);
}

TEST_F(ExperimentTaskTest, AReAnalysedExperimentIsInstalledWithoutTheStepsOfAFile)
{
    session.reset();
    session.emplace(TestSupport::ServiceSession::regulated());
    session->loginWithAllPermissions(L"admin");
    FileSpec spec;
    spec.withRecords = true;
    // The QC stage is shown, as when its screen re-analyses.
    central.openItem(0, 0);
    const QWidget* shown = central.currentWidget();
    ReAnalysedExperimentInstaller& installer = central;
    installer.installReAnalysedExperiment(
        LibOrvidQt::Data::ExperimentContent(experiment(spec, L"Re-analysed"), {L"", LibOrvid::Compensation(2)}, {}));
    EXPECT_EQ(started.size(), 0);
    EXPECT_EQ(dataSet.displayedExperimentName(), QStringLiteral("Re-analysed"));
    for (const auto& message : auditTrail()) {
        EXPECT_EQ(message.find(L"Experiment loaded: "), std::wstring::npos);
    }
    // The stage stays, and the rows are left to the QC screen, which selects its chamber.
    EXPECT_EQ(central.currentWidget(), shown);
    EXPECT_TRUE(probe->received.isEmpty());
}

} // namespace
} // namespace Vostra::Gui
