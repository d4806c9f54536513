#pragma once
// The central screen alone with scripted file dialogs, scripted answers to its pop-ups, the
// English catalogue, and small experiment files written for each test.

#include "shell/CentralScreen.h"

#include "screens/plotexport/PlotExporter.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "gui/helpers/FileDialogs.h"
#include "guitestsupport/ModalScript.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QList>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vostra::Gui {

// What the dialogs were asked and what they answer, in order; an exhausted list answers as a
// cancelled dialog.
struct DialogScript {
    QStringList openAnswers;
    QStringList saveAnswers;
    QStringList openCaptions;
    QStringList saveProposals;
};

using TestSupport::ModalScript;

// A page of the stage menu that records the selection the central screen gives it by name.
class SelectionProbe : public QWidget {
    Q_OBJECT
public:
    QList<LibOrvidQt::ExperimentMvc::SortedIndex> received;
    int calls = 0;

public slots:
    void setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
    {
        received = indexes;
        ++calls;
    }
};

// How an experiment file of a test is made.
struct FileSpec {
    std::wstring chip = L"C1";
    std::size_t chambers = 3;
    std::size_t droplets = 20;
    std::vector<std::size_t> channels{0, 2};
    LibOrvid::Analysis::Config config;
    boost::optional<LibOrvid::Analysis::ChipType> recordedChipType;
    LibOrvid::CompensationWithName compensation{L"", LibOrvid::Compensation(2)};
    bool withRecords = false;
};

inline FileSpec chambersOnChip(std::wstring chip, std::size_t chambers, bool withRecords = false)
{
    FileSpec spec;
    spec.chip = std::move(chip);
    spec.chambers = chambers;
    spec.withRecords = withRecords;
    return spec;
}

class ExperimentTaskTest : public ::testing::Test {
protected:
    ExperimentTaskTest();
    ~ExperimentTaskTest() override;

    LibOrvidQt::Data::Experiment experiment(const FileSpec& spec, const std::wstring& name = L"Run") const;
    // Written through the experiment-file writer under the services in force.
    QString writeZvr(const QString& fileName, const FileSpec& spec = {});
    // A reader archive of two chambers of chip "CHIP" in channels 0 and 2.
    QString writeZvx(const QString& fileName);
    // Loads the experiment into the data set directly, as an earlier open would have.
    void load(const FileSpec& spec = {}, const std::wstring& path = L"");

    // Processes events until every started task has been handled (questions included).
    bool settle(int timeoutMs = 30000);
    std::vector<std::wstring> chamberIds() const;
    std::vector<std::wstring> auditTrail() const;

    std::optional<TestSupport::ServiceSession> session;
    QTranslator catalogue;
    QTemporaryDir folder;
    DialogScript dialogs;
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    PlotExporter exporter{&dataSet};
    CentralScreen central{&dataSet, &exporter};
    SelectionProbe* probe = new SelectionProbe;
    QSignalSpy started{&central, &CentralScreen::heavyProcessingStarted};
    QSignalSpy finished{&central, &CentralScreen::heavyProcessingFinished};
    QSignalSpy recent{&central, &CentralScreen::recentFileOpened};
};

// The failure texts as the catalogue shows them.
extern const QString openFailure;
extern const QString addFailure;
extern const QString saveFailure;

} // namespace Vostra::Gui
