// The QC screen and its re-analysis dialog over a reader archive of small generated chambers:
// the screen's list, permissions and pop-up, each page of the dialog with its refusals, the
// progress, and an applied re-analysis installed as the central screen installs it.

#include "screens/experiment/QCWidget.h"
#include "screens/experiment/ReAnalysedExperimentInstaller.h"
#include "screens/qc/QCChamberWidget.h"
#include "screens/qc/QualityFlagGroupBox.h"
#include "screens/qc/QualityFlagsWidget.h"
#include "screens/qc/ReAnalyzeDialog.h"

#include "chambergen/ChamberGenerator.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "gui/experimentmvc/ChamberListWidget.h"
#include "gui/helpers/TaskbarProgress.h"
#include "gui/widgets/MissingFilesWidget.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvid/analysis/ConfigWriter.h"
#include "liborvidgui/files/FileSelector.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/analysis/FullReAnalyzer.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "dropletmodel/DropletModel.h"
#include "libelectronicrecords/IUserService.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidqt/DataFolders.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "testsupport/TemporaryHome.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "zvxsupport/GeneratedChamberArchive.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;
using LibOrvidQt::ExperimentMvc::SortedIndex;
using TestSupport::labelTextsOfPopUpDuring;
using TestSupport::waitUntil;

QPushButton* shownButtonWithText(QWidget& widget, const QString& text)
{
    for (auto* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    for (auto* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Installs as the central screen does, through the data set, and counts.
class RecordingInstaller : public ReAnalysedExperimentInstaller {
public:
    explicit RecordingInstaller(ExperimentDataSet& dataSet) : m_data_set(dataSet) {}
    void installReAnalysedExperiment(LibOrvidQt::Data::ExperimentContent&& content) override
    {
        m_data_set.setExperiment(std::move(content));
        ++installs;
    }
    int installs = 0;

private:
    ExperimentDataSet& m_data_set;
};

// Installs, for its lifetime, a regulated user service that logs in one user with the given
// rights, and gives the earlier handles back afterwards.
class UserWithRights : public LibElectronicRecords::IUserService {
public:
    explicit UserWithRights(std::vector<LibElectronicRecords::Permission> permissions)
        : m_user{L"operator", L"Operator", std::move(permissions), L"operator"},
          m_previous_service(LibElectronicRecords::userService),
          m_previous_session(LibElectronicRecords::userManagement)
    {
        LibElectronicRecords::userService = this;
        LibElectronicRecords::userManagement = &m_session;
        EXPECT_TRUE(m_session.login(m_user.username, L"password").get().has_value());
    }
    ~UserWithRights() override
    {
        LibElectronicRecords::userService = m_previous_service;
        LibElectronicRecords::userManagement = m_previous_session;
    }
    LibElectronicRecords::ServiceTask<LibElectronicRecords::User> login(const std::wstring&,
                                                                     const std::wstring&) override
    {
        return tl::expected<LibElectronicRecords::User, LibElectronicRecords::GenericError>(m_user);
    }
    bool isRegulated() override { return true; }
    void connectLoggedOut(std::function<void()>) override {}

private:
    LibElectronicRecords::User m_user;
    LibElectronicRecords::IUserService* m_previous_service;
    LibElectronicRecords::UserManagement* m_previous_session;
    LibElectronicRecords::UserManagement m_session;
};

// An archive of small generated chambers in two channels, imported.
class ReAnalysis : public ::testing::Test {
protected:
    ReAnalysis()
    {
        LibOrvidQt::Data::registerDataSetMetaTypes();
        spec = ChamberGen::smallChamber(2);
    }

    QString writeArchive(std::size_t chambers, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(TestSupport::Zvx::generatedChamberArchive(spec, chambers).write(path));
        return path;
    }

    void open(std::size_t chambers)
    {
        archive = writeArchive(chambers, QStringLiteral("run.zvx"));
        dataSet.setExperiment(LibOrvidQt::IO::importZvxArchive(archive));
    }

    QString writeText(const QString& name, const std::string& text)
    {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString()) << text;
        return path;
    }

    void chooseConfiguration(ReAnalyzeDialog& dialog, const QString& path)
    {
        auto* field = dialog.findChild<LibOrvidGui::FileSelector*>()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->setText(path);
    }

    // Lets every analysis finish with the signals it queues.
    static void settle()
    {
        for (int quiet = 0; quiet < 3;) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            quiet = QThreadPool::globalInstance()->activeThreadCount() == 0 ? quiet + 1 : 0;
        }
    }

    // "Analyze" on page 0, then until the dialog leaves the progress page.
    void analyze(ReAnalyzeDialog& dialog)
    {
        shownButtonWithText(dialog, QStringLiteral("Analyze"))->click();
        ASSERT_TRUE(waitUntil([&] { return dialog.currentPage() != ReAnalyzeDialog::ChamberProgressPage; }, 60000));
    }

    TestSupport::TemporaryHome home;
    TestSupport::ServiceSession session = TestSupport::ServiceSession::research();
    QTemporaryDir dir;
    ChamberGen::ChamberSpec spec;
    QString archive;
    ExperimentDataSet dataSet;
};

TEST_F(ReAnalysis, APreviewShowsTheChamberReadOnlyAfterSixStepsAndCancelChangesNothing)
{
    open(2);
    const auto trail = dataSet.experiment().auditTrail().size();
    const bool modified = dataSet.isModified();
    ReAnalyzeDialog dialog(&dataSet, 1, nullptr);
    dialog.resize(1000, 700);
    dialog.show();
    EXPECT_EQ(dialog.currentPage(), ReAnalyzeDialog::ConfigurationPage);
    EXPECT_TRUE(dialog.findChild<QRadioButton*>()->isChecked() == false);
    int forbids = 0;
    int allows = 0;
    int rejects = 0;
    QObject::connect(&dialog, &ReAnalyzeDialog::forbidClosing, [&] { ++forbids; });
    QObject::connect(&dialog, &ReAnalyzeDialog::allowClosing, [&] { ++allows; });
    QObject::connect(&dialog, &ReAnalyzeDialog::rejected, [&] { ++rejects; });
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("Re-AnalyzeProgressionBar"));
    ASSERT_NE(bar, nullptr);
    std::vector<int> values;
    std::vector<int> taskbarValues;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        taskbarValues.push_back(taskbarProgress().value());
    });

    analyze(dialog);
    ASSERT_EQ(dialog.currentPage(), ReAnalyzeDialog::PreviewPage);
    EXPECT_EQ(values, (std::vector<int>{14, 28, 42, 57, 71, 85}));
    EXPECT_EQ(forbids, 1);
    EXPECT_EQ(allows, 1);
    EXPECT_FALSE(taskbarProgress().isVisible());
    EXPECT_EQ(taskbarProgress().value(), 0);
    QStringList labels;
    for (auto* label :
         dialog.findChild<QWidget*>(QStringLiteral("ReAnalyzeDialogProgressWidget"))->findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_TRUE(labels.filter(QStringLiteral("Step n\u00B06 : ")).size() == 1) << labels.join('|').toStdString();

    // The preview: the re-analysed chamber, read-only, with small flags.
    auto& preview = *dialog.preview();
    EXPECT_TRUE(preview.chamberView()->isReadOnly());
    ASSERT_TRUE(preview.shownChamber() == Index(0));
    ASSERT_EQ(dialog.previewDataSet()->chamberCount(), 1u);
    EXPECT_EQ(dialog.previewDataSet()->experiment().chamber(Index(0)).fullId(),
              dataSet.experiment().chamber(Index(1)).fullId());
    ASSERT_EQ(preview.qualityFlags()->boxes().size(), 3);
    EXPECT_EQ(preview.qualityFlags()->boxes().front()->flagSide(), 20);

    shownButtonWithText(dialog, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(rejects, 1);
    EXPECT_EQ(dataSet.experiment().auditTrail().size(), trail);
    EXPECT_EQ(dataSet.isModified(), modified);
    EXPECT_EQ(dataSet.chamberCount(), 2u);
}

TEST_F(ReAnalysis, AConfigurationFieldThatNamesNoReadableYamlFileIsRefused)
{
    open(1);
    QDir(dir.path()).mkdir(QStringLiteral("folder.yaml"));
    const struct {
        QString path;
    } cases[] = {{writeText(QStringLiteral("bad.yaml"), "m_drop_diameter: [unclosed\n")},
                 {dir.filePath(QStringLiteral("folder.yaml"))},
                 {dir.filePath(QStringLiteral("typo.yaml"))}};
    for (const auto& c : cases) {
        ReAnalyzeDialog dialog(&dataSet, 0, nullptr);
        dialog.show();
        chooseConfiguration(dialog, c.path);
        int forbids = 0;
        QObject::connect(&dialog, &ReAnalyzeDialog::forbidClosing, [&] { ++forbids; });
        const QStringList texts =
            labelTextsOfPopUpDuring([&] { shownButtonWithText(dialog, QStringLiteral("Analyze"))->click(); });
        EXPECT_TRUE(texts.contains(QStringLiteral("Unable to parse file explanation"))) << c.path.toStdString();
        EXPECT_EQ(dialog.currentPage(), ReAnalyzeDialog::ConfigurationPage);
        EXPECT_EQ(forbids, 0) << "nothing started";
        settle();
    }
}

TEST_F(ReAnalysis, AYamlFileWithOtherChannelsGetsTheExperimentsChannels)
{
    open(1);
    auto config = ChamberGen::configFor(ChamberGen::smallChamber(3));
    const QString path = writeText(QStringLiteral("three.yaml"), LibOrvid::Analysis::configToYaml(config));
    ReAnalyzeDialog dialog(&dataSet, 0, nullptr);
    dialog.show();
    chooseConfiguration(dialog, path);
    analyze(dialog);
    ASSERT_EQ(dialog.currentPage(), ReAnalyzeDialog::PreviewPage);
    const auto& used = dialog.previewDataSet()->experiment().config();
    EXPECT_FALSE(used.channelsDifferFrom(dataSet.channelIds()));
    EXPECT_EQ(used.name, L"three.yaml");
}

TEST_F(ReAnalysis, AnUnusableCurrentConfigurationShowsTheRunnersErrorAndRejects)
{
    open(1);
    auto config = dataSet.experiment().config();
    config.m_chip_version = 99;
    dataSet.experiment().setConfig(config);
    const bool modified = dataSet.isModified();
    ReAnalyzeDialog dialog(&dataSet, 0, nullptr);
    dialog.show();
    int rejects = 0;
    int allows = 0;
    QObject::connect(&dialog, &ReAnalyzeDialog::allowClosing, [&] { ++allows; });
    QObject::connect(&dialog, &ReAnalyzeDialog::rejected, [&] {
        EXPECT_EQ(allows, 1) << "closing is allowed before the reject";
        ++rejects;
    });
    const QStringList texts =
        labelTextsOfPopUpDuring([&] { shownButtonWithText(dialog, QStringLiteral("Analyze"))->click(); }, 5000);
    EXPECT_FALSE(texts.isEmpty());
    EXPECT_EQ(rejects, 1);
    EXPECT_FALSE(taskbarProgress().isVisible());
    EXPECT_EQ(dataSet.isModified(), modified);
    settle();
}

TEST_F(ReAnalysis, MissingArchivesAreListedAndReplacedOnlyWhenEveryChamberIsFound)
{
    open(2);
    // Chamber B1 comes from a second archive, which is gone.
    const QString second = dir.filePath(QStringLiteral("second.zvx"));
    ASSERT_TRUE(QFile::copy(archive, second));
    dataSet.experiment().chamber(Index(1)).setSource(second.toStdWString());
    ASSERT_TRUE(QFile::remove(second));
    const QString lacking = writeArchive(1, QStringLiteral("only_a1.zvx"));
    const QString complete = writeArchive(2, QStringLiteral("both.zvx"));
    const QString text = writeText(QStringLiteral("notes.zvx"), "no archive");

    ReAnalyzeDialog dialog(&dataSet, 0, nullptr);
    dialog.show();
    shownButtonWithText(dialog, QStringLiteral("Analyze"))->click();
    ASSERT_EQ(dialog.currentPage(), ReAnalyzeDialog::MissingFilesPage);
    auto* missing = dialog.findChild<MissingFilesWidget*>(QStringLiteral("MissingZvxFilesWidget"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->replacements().keys(), QStringList{second});

    const auto answer = [&](const QString& path) {
        auto* field = missing->findChild<LibOrvidGui::FileSelector*>()->findChild<QLineEdit*>();
        field->setText(path);
        return labelTextsOfPopUpDuring([&] { shownButtonWithText(dialog, QStringLiteral("Ok"))->click(); });
    };
    for (const QString& invalid : {QString(), text, dir.filePath(QStringLiteral("absent.zvx")), dir.path()}) {
        EXPECT_TRUE(answer(invalid).contains(
            QStringLiteral("This file is invalide: %1.\nCheck that it is not corrupted.").arg(invalid)))
            << invalid.toStdString();
        EXPECT_EQ(dialog.currentPage(), ReAnalyzeDialog::MissingFilesPage);
    }
    EXPECT_TRUE(answer(lacking).contains(
        QStringLiteral("Unable to find chamber %1 in %2")
            .arg(QString::fromStdWString(dataSet.experiment().chamber(Index(1)).fullId()), lacking)));
    EXPECT_EQ(dataSet.experiment().sources(), (QStringList{archive, second}));

    auto* field = missing->findChild<LibOrvidGui::FileSelector*>()->findChild<QLineEdit*>();
    field->setText(complete);
    shownButtonWithText(dialog, QStringLiteral("Ok"))->click();
    QStringList replaced{archive, complete};
    replaced.sort();
    EXPECT_EQ(dataSet.experiment().sources(), replaced);
    ASSERT_TRUE(waitUntil([&] { return dialog.currentPage() == ReAnalyzeDialog::PreviewPage; }, 60000));
}

TEST_F(ReAnalysis, TheQcScreenListsOneChamberAndGatesItsButtons)
{
    open(3);
    dataSet.createPooling({Index(1), Index(2)});
    RecordingInstaller installer(dataSet);
    QCWidget screen(&dataSet, &installer);
    screen.resize(1400, 900);
    screen.show();
    EXPECT_EQ(screen.objectName(), QStringLiteral("QCWidget"));
    EXPECT_EQ(screen.chamberList()->objectName(), QStringLiteral("ChamberListWidgetQcVisualization"));
    EXPECT_EQ(screen.chamberList()->selectionMode(), QAbstractItemView::SingleSelection);

    int pooled = -1;
    for (int row = 0; row < 2; ++row) {
        if (dataSet.chambersOf({SortedIndex(row)}).size() == 2) {
            pooled = row;
        }
    }
    ASSERT_GE(pooled, 0);
    screen.setChamberSelection({SortedIndex(pooled), SortedIndex(1 - pooled)});
    EXPECT_EQ(screen.chamberList()->currentSelection(), (QList<SortedIndex>{SortedIndex(pooled)}));
    EXPECT_TRUE(screen.chamberView()->shownChamber() == Index(1)) << "the pooling's first chamber";
    EXPECT_EQ(dataSet.currentSelection(), (QList<SortedIndex>{SortedIndex(pooled)}));

    // Research mode grants both rights; a regulated user without them gets neither button.
    screen.checkPermissions();
    EXPECT_TRUE(screen.reAnalyzeButton()->isEnabled());
    EXPECT_TRUE(shownButtonWithText(screen, QStringLiteral("Exclude"))->isEnabled());
    auto regulated = TestSupport::ServiceSession::regulated();
    regulated.loginWithoutPermissions(L"reader");
    dataSet.setExperiment(LibOrvidQt::IO::importZvxArchive(archive));
    screen.checkPermissions();
    EXPECT_FALSE(screen.reAnalyzeButton()->isEnabled());
    EXPECT_FALSE(shownButtonWithText(screen, QStringLiteral("Exclude"))->isEnabled());
    EXPECT_FALSE(shownButtonWithText(screen, QStringLiteral("Restore"))->isEnabled());
    EXPECT_TRUE(shownButtonWithText(screen, QStringLiteral("Cancel"))->isEnabled());
}

TEST_F(ReAnalysis, ExcludingAndReAnalysingEachFollowTheirOwnRight)
{
    open(1);
    RecordingInstaller installer(dataSet);
    QCWidget screen(&dataSet, &installer);
    screen.show();
    using LibElectronicRecords::Permission;
    const struct {
        Permission held;
        bool excludes;
        bool reAnalyses;
    } cases[] = {{Permission::CreateTemplate, false, true}, {Permission::AnalyseExperiment, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.held));
        const UserWithRights user({c.held});
        screen.checkPermissions();
        EXPECT_EQ(shownButtonWithText(screen, QStringLiteral("Exclude"))->isEnabled(), c.excludes);
        EXPECT_EQ(shownButtonWithText(screen, QStringLiteral("Restore"))->isEnabled(), c.excludes);
        EXPECT_EQ(screen.reAnalyzeButton()->isEnabled(), c.reAnalyses);
    }
}

// Cancel on the configuration, missing-files and preview pages: the experiment keeps its
// compensation, exclusions and records.
TEST_F(ReAnalysis, CancelOnEveryPageThatAllowsItLeavesTheExperimentAsItWas)
{
    open(2);
    dataSet.setExlusionPolygons(Index(0), {TestSupport::squarePolygon(0, 0, 40, 40)});
    dataSet.setCompensation({L"matrix", LibOrvid::Compensation(dataSet.experiment().channelCount())}, false);
    dataSet.setModified(false);
    const QString gone = dir.filePath(QStringLiteral("gone.zvx"));
    for (const int page :
         {ReAnalyzeDialog::ConfigurationPage, ReAnalyzeDialog::MissingFilesPage, ReAnalyzeDialog::PreviewPage}) {
        SCOPED_TRACE(page);
        dataSet.experiment().chamber(Index(1)).setSource(
            (page == ReAnalyzeDialog::MissingFilesPage ? gone : archive).toStdWString());
        const auto trail = dataSet.experiment().auditTrail().size();
        ReAnalyzeDialog dialog(&dataSet, 0, nullptr);
        dialog.show();
        int rejects = 0;
        QObject::connect(&dialog, &ReAnalyzeDialog::rejected, [&] { ++rejects; });
        if (page != ReAnalyzeDialog::ConfigurationPage) {
            analyze(dialog);
        }
        ASSERT_EQ(dialog.currentPage(), page);
        shownButtonWithText(dialog, QStringLiteral("Cancel"))->click();
        EXPECT_EQ(rejects, 1);
        EXPECT_TRUE(dataSet.isCompensationApplied());
        EXPECT_EQ(dataSet.compensation().name, L"matrix");
        EXPECT_EQ(dataSet.exclusionPolygons(0).size(), 1u);
        EXPECT_TRUE(dataSet.exclusionPolygons(1).empty());
        EXPECT_EQ(dataSet.experiment().auditTrail().size(), trail);
        EXPECT_FALSE(dataSet.isModified());
        EXPECT_EQ(dataSet.chamberCount(), 2u);
        settle();
    }
}

// A read that fails once the chamber's analysis started (page 2), and one that fails when
// every chamber is analysed (page 4): the runner's message, then the dialog closes.
TEST_F(ReAnalysis, ARunnerErrorOnEitherProgressPageShowsItsMessageAndChangesNothing)
{
    for (const bool onApply : {false, true}) {
        SCOPED_TRACE(onApply ? "on Apply" : "on Analyze");
        ExperimentDataSet opened;
        const QString path = writeArchive(2, QStringLiteral("broken.zvx"));
        opened.setExperiment(LibOrvidQt::IO::importZvxArchive(path));
        opened.setCompensation({L"matrix", LibOrvid::Compensation(opened.experiment().channelCount())}, false);
        opened.setExlusionPolygons(Index(1), {TestSupport::squarePolygon(0, 0, 40, 40)});
        const auto trail = opened.experiment().auditTrail().size();
        const auto breakArchive = [&] {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("no zip archive any more");
        };
        ReAnalyzeDialog dialog(&opened, 0, nullptr);
        dialog.show();
        int allows = 0;
        int rejects = 0;
        QObject::connect(&dialog, &ReAnalyzeDialog::allowClosing, [&] { ++allows; });
        QObject::connect(&dialog, &ReAnalyzeDialog::rejected, [&] {
            EXPECT_GE(allows, 1) << "closing is allowed before the reject";
            ++rejects;
        });
        if (onApply) {
            analyze(dialog);
            ASSERT_EQ(dialog.currentPage(), ReAnalyzeDialog::PreviewPage);
        }
        breakArchive();
        const QString button = onApply ? QStringLiteral("Apply") : QStringLiteral("Analyze");
        const QStringList texts =
            labelTextsOfPopUpDuring([&] { shownButtonWithText(dialog, button)->click(); }, 60000);
        EXPECT_TRUE(texts.contains(QStringLiteral("Unable to find experiment form in ") + path))
            << texts.join('|').toStdString();
        EXPECT_EQ(rejects, 1);
        EXPECT_FALSE(taskbarProgress().isVisible());
        EXPECT_EQ(taskbarProgress().value(), 0);
        EXPECT_EQ(opened.chamberCount(), 2u);
        EXPECT_EQ(opened.compensation().name, L"matrix");
        EXPECT_EQ(opened.exclusionPolygons(1).size(), 1u);
        EXPECT_EQ(opened.experiment().auditTrail().size(), trail);
        settle();
    }
}

// The network's sessions are not shared between chambers: one chamber at a time, whatever
// the radio buttons say, through the QC screen's pop-up, which page 4 keeps open.
TEST_F(ReAnalysis, ANetworkModelReAnalysesOneChamberAtATimeEvenWithParallelChecked)
{
    open(3);
    QDir shared = LibOrvidQt::sharedDataFolder();
    ASSERT_TRUE(shared.mkpath(QStringLiteral("NeuralNetworks")));
    DropletModel::writeDropletModel(
        shared.filePath(QStringLiteral("NeuralNetworks/droplets.onnx")).toStdString(),
        DropletModel::ModelOptions::linear(2, 8, 8, 0.0, 1.0));
    auto config = dataSet.experiment().config();
    config.m_identification_neural_network = std::string("droplets.onnx");
    const QString yaml = writeText(QStringLiteral("network.yaml"), LibOrvid::Analysis::configToYaml(config));
    RecordingInstaller installer(dataSet);
    QCWidget screen(&dataSet, &installer);
    screen.resize(1000, 700);
    screen.show();
    screen.setChamberSelection({SortedIndex(0)});
    bool parallelChecked = false;
    std::size_t atOnce = 0;
    int chambersStarted = 0;
    bool closedOnPageFour = true;
    TestSupport::whenModalOpens(
        [&](QWidget* modal) {
            auto* popUp = qobject_cast<LibOrvidGui::PopUpWidget*>(modal);
            ASSERT_NE(popUp, nullptr);
            auto* dialog = popUp->findChild<ReAnalyzeDialog*>();
            ASSERT_NE(dialog, nullptr);
            chooseConfiguration(*dialog, yaml);
            for (auto* radio : dialog->findChildren<QRadioButton*>()) {
                if (radio->text().startsWith(QStringLiteral("Parallel"))) {
                    parallelChecked = radio->isChecked();
                }
            }
            auto* full = dialog->fullReAnalyzer();
            QObject::connect(full, &LibOrvidQt::FullReAnalyzer::starting, [&, full] { atOnce = full->concurrentChambers(); });
            QObject::connect(full, &LibOrvidQt::FullReAnalyzer::analyserStarting, [&] { ++chambersStarted; });
            analyze(*dialog);
            ASSERT_EQ(dialog->currentPage(), ReAnalyzeDialog::PreviewPage);
            shownButtonWithText(*dialog, QStringLiteral("Apply"))->click();
            ASSERT_EQ(dialog->currentPage(), ReAnalyzeDialog::OverallProgressPage);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(popUp, &escape);
            popUp->closeAction()->trigger();
            closedOnPageFour = !popUp->isVisible();
        },
        5000);
    shownButtonWithText(screen, QStringLiteral("Re-Analyze"))->click();
    ASSERT_TRUE(waitUntil([&] { return installer.installs == 1; }, 120000));
    EXPECT_TRUE(parallelChecked);
    EXPECT_EQ(atOnce, 1u);
    EXPECT_EQ(chambersStarted, 3);
    EXPECT_FALSE(closedOnPageFour);
    ASSERT_EQ(dataSet.chamberCount(), 3u);
    EXPECT_TRUE(dataSet.experiment().config().m_identification_neural_network == std::string("droplets.onnx"));
    settle();
}

// The chambers' table positions change behind the tables while the pop-up is open; its close
// sorts the rows again.
TEST_F(ReAnalysis, ClosingThePopUpSortsTheTablesAgain)
{
    open(2);
    auto& first = dataSet.experiment().chamber(Index(0));
    auto& second = dataSet.experiment().chamber(Index(1));
    first.setPosition(1);
    second.setPosition(2);
    dataSet.updateSorting();
    ASSERT_EQ(dataSet.sortedIndexOf(Index(0)), SortedIndex(0));
    RecordingInstaller installer(dataSet);
    QCWidget screen(&dataSet, &installer);
    screen.resize(1000, 700);
    screen.show();
    screen.setChamberSelection({SortedIndex(0)});
    TestSupport::whenModalOpens([&](QWidget* modal) {
        first.setPosition(2);
        second.setPosition(1);
        shownButtonWithText(*modal, QStringLiteral("Cancel"))->click();
    });
    shownButtonWithText(screen, QStringLiteral("Re-Analyze"))->click();
    EXPECT_EQ(dataSet.sortedIndexOf(Index(0)), SortedIndex(1));
    EXPECT_EQ(dataSet.sortedIndexOf(Index(1)), SortedIndex(0));
    EXPECT_EQ(installer.installs, 0);
}

TEST_F(ReAnalysis, TheScreensPopUpIsFourFifthsOfItAndProgressPagesCannotBeClosed)
{
    open(1);
    RecordingInstaller installer(dataSet);
    QCWidget screen(&dataSet, &installer);
    screen.resize(1000, 700);
    screen.show();
    screen.setChamberSelection({SortedIndex(0)});
    QSize popUpSize;
    bool escapeClosed = true;
    bool closeActionClosed = true;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* popUp = qobject_cast<LibOrvidGui::PopUpWidget*>(modal);
        ASSERT_NE(popUp, nullptr);
        auto* dialog = popUp->findChild<ReAnalyzeDialog*>(QStringLiteral("Re-AnalyzePopup"));
        ASSERT_NE(dialog, nullptr);
        popUpSize = popUp->container()->size();
        shownButtonWithText(*dialog, QStringLiteral("Analyze"))->click();
        ASSERT_EQ(dialog->currentPage(), ReAnalyzeDialog::ChamberProgressPage);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(popUp, &escape);
        popUp->closeAction()->trigger();
        escapeClosed = !popUp->isVisible();
        closeActionClosed = escapeClosed;
        ASSERT_TRUE(waitUntil([&] { return dialog->currentPage() == ReAnalyzeDialog::PreviewPage; }, 60000));
        shownButtonWithText(*dialog, QStringLiteral("Cancel"))->click();
    });
    shownButtonWithText(screen, QStringLiteral("Re-Analyze"))->click();
    EXPECT_EQ(popUpSize, QSize(800, 560));
    EXPECT_FALSE(escapeClosed);
    EXPECT_FALSE(closeActionClosed);
    EXPECT_EQ(installer.installs, 0);
    EXPECT_FALSE(taskbarProgress().isVisible());
    EXPECT_EQ(taskbarProgress().value(), 0);
    EXPECT_TRUE(screen.chamberList()->hasFocus() || QApplication::focusWidget() == nullptr);
    settle();
}

TEST_F(ReAnalysis, ApplyInstallsEveryChamberWithItsExclusionsPositionsAndRecords)
{
    auto regulated = TestSupport::ServiceSession::regulated();
    regulated.loginWithAllPermissions(L"admin");
    open(2);
    dataSet.setExlusionPolygons(Index(1), {TestSupport::squarePolygon(0, 0, 40, 40)});
    dataSet.setCompensation({L"matrix", LibOrvid::Compensation(dataSet.experiment().channelCount())}, false);
    RecordingInstaller installer(dataSet);
    QCWidget screen(&dataSet, &installer);
    screen.resize(1000, 700);
    screen.show();
    screen.setChamberSelection({dataSet.sortedIndexOf(Index(1))});
    const auto positions = std::make_pair(dataSet.experiment().chamber(Index(1)).position(),
                                          dataSet.experiment().chamber(Index(1)).subPosition());
    std::vector<int> overall;
    TestSupport::whenModalOpens(
        [&](QWidget* modal) {
            auto* dialog = modal->findChild<ReAnalyzeDialog*>();
            ASSERT_NE(dialog, nullptr);
            auto* bar = dialog->findChild<QWidget*>(QStringLiteral("FullReAnalyzeDialogProgressWidget"))
                            ->findChild<QProgressBar*>();
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { overall.push_back(value); });
            shownButtonWithText(*dialog, QStringLiteral("Analyze"))->click();
            ASSERT_TRUE(waitUntil([&] { return dialog->currentPage() == ReAnalyzeDialog::PreviewPage; }, 60000));
            shownButtonWithText(*dialog, QStringLiteral("Apply"))->click();
        },
        5000);
    shownButtonWithText(screen, QStringLiteral("Re-Analyze"))->click();

    ASSERT_EQ(installer.installs, 1);
    ASSERT_FALSE(overall.empty());
    EXPECT_EQ(overall.back(), 100);
    ASSERT_EQ(dataSet.chamberCount(), 2u);
    EXPECT_FALSE(dataSet.isCompensationApplied());
    EXPECT_EQ(dataSet.exclusionPolygons(1).size(), 1u);
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
    EXPECT_EQ(std::make_pair(dataSet.experiment().chamber(Index(1)).position(),
                             dataSet.experiment().chamber(Index(1)).subPosition()),
              positions);
    EXPECT_TRUE(dataSet.isModified());
    EXPECT_TRUE(dataSet.displayedExperimentName().startsWith(QStringLiteral("*")))
        << dataSet.displayedExperimentName().toStdString();
    const auto& trail = dataSet.experiment().auditTrail();
    ASSERT_FALSE(trail.empty());
    EXPECT_EQ(trail.back().message, L"The re-analyze of the experiment has been performed.");
    for (const auto& entry : trail) {
        EXPECT_EQ(entry.message.rfind(L"Experiment loaded: ", 0), std::wstring::npos);
    }
    EXPECT_TRUE(screen.chamberView()->shownChamber() == Index(1)) << "the re-analysed chamber is selected again";
    EXPECT_EQ(dataSet.currentSelection(), (QList<SortedIndex>{dataSet.sortedIndexOf(Index(1))}));
    EXPECT_FALSE(taskbarProgress().isVisible());
}

} // namespace
} // namespace Vostra::Gui
