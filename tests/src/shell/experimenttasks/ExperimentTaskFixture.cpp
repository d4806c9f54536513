#include "ExperimentTaskFixture.h"

#include "gui/resources/ResourcePaths.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include "guitestsupport/ModalWatcher.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace Vostra::Gui {

const QString openFailure =
    QStringLiteral("Unable to load experiment. \nPlease ensure that the input file is not corrupted.: ");
const QString addFailure = QStringLiteral("This experiment cannot be added: ");
const QString saveFailure =
    QStringLiteral("Failed to save.\nThe following error occured while trying to save the experiment:: ");

namespace {

class ScriptedDialogs : public FileDialogs {
public:
    explicit ScriptedDialogs(DialogScript& script) : m_script(script) {}

    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        m_script.openCaptions.append(caption);
        return m_script.openAnswers.isEmpty() ? QString() : m_script.openAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString&, const QString& path, const QString&) override
    {
        m_script.saveProposals.append(path);
        return m_script.saveAnswers.isEmpty() ? QString() : m_script.saveAnswers.takeFirst();
    }

private:
    DialogScript& m_script;
};

} // namespace

ExperimentTaskTest::ExperimentTaskTest() : session(TestSupport::ServiceSession::research())
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    catalogue.load(applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    setFileDialogs(std::make_unique<ScriptedDialogs>(dialogs));
    central.addSubTab(0, QStringLiteral("Probe"), probe);
}

ExperimentTaskTest::~ExperimentTaskTest()
{
    settle();
    setFileDialogs(nullptr);
    QCoreApplication::removeTranslator(&catalogue);
}

LibOrvidQt::Data::Experiment ExperimentTaskTest::experiment(const FileSpec& spec, const std::wstring& name) const
{
    LibOrvid::ScanningParameters scanning;
    for (const auto channel : spec.channels) {
        scanning.exposureTimes[channel] = 100;
    }
    LibOrvidQt::Data::Experiment result(
        name, TestSupport::channelMap(spec.channels), scanning, L"", spec.config, L"",
        spec.withRecords ? boost::make_optional(LibElectronicRecords::RegulatoryData()) : boost::none);
    LibOrvidQt::Data::ExperimentDetails details;
    details.chipType = spec.recordedChipType;
    for (std::size_t number = 0; number < spec.chambers; ++number) {
        result.addChamber(TestSupport::ChamberBuilder(spec.channels)
                              .ids(spec.chip, L"A" + std::to_wstring(number + 1))
                              .position(number)
                              .droplets(spec.droplets)
                              .details(details)
                              .build());
    }
    result.setModified(false);
    return result;
}

QString ExperimentTaskTest::writeZvr(const QString& fileName, const FileSpec& spec)
{
    const QString path = folder.filePath(fileName);
    auto written = experiment(spec, QFileInfo(fileName).completeBaseName().toStdWString());
    LibOrvidQt::IO::ZvrFileReadWrite::write(written, spec.compensation,
                                            std::vector<std::vector<LibUtils::Polygon>>(spec.chambers), path);
    return path;
}

QString ExperimentTaskTest::writeZvx(const QString& fileName)
{
    using namespace TestSupport::Zvx;
    ZvxArchiveBuilder builder;
    builder.addCurrentForms({0, 2}).addChip("CHIP", 1);
    for (const char* label : {"A1", "B1"}) {
        ChamberEntries chamber;
        chamber.label = label;
        chamber.sampleId = std::string("S") + label;
        chamber.channels = {0, 2};
        for (int i = 0; i < 4; ++i) {
            LibOrvid::Droplet droplet;
            droplet.position = LibUtils::Point<std::int32_t, 2>(i, 2 * i);
            droplet.fluorescence[0] = static_cast<std::uint64_t>(100 + i);
            droplet.fluorescence[2] = 5000;
            chamber.droplets.push_back(droplet);
        }
        builder.addChamber(chamber);
    }
    const QString path = folder.filePath(fileName);
    EXPECT_TRUE(builder.write(path));
    return path;
}

void ExperimentTaskTest::load(const FileSpec& spec, const std::wstring& path)
{
    auto loaded = experiment(spec);
    loaded.setPath(path);
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(loaded),
                                                              LibOrvid::CompensationWithName(spec.compensation), {}));
    dataSet.triggerExperimentLoadedOrAdded();
}

bool ExperimentTaskTest::settle(int timeoutMs)
{
    return TestSupport::waitUntil([this] { return finished.size() >= started.size(); }, timeoutMs);
}

std::vector<std::wstring> ExperimentTaskTest::chamberIds() const
{
    std::vector<std::wstring> ids;
    for (const auto& chamber : dataSet.experiment().chambers()) {
        ids.push_back(chamber->fullId());
    }
    return ids;
}

std::vector<std::wstring> ExperimentTaskTest::auditTrail() const
{
    std::vector<std::wstring> messages;
    for (const auto& entry : dataSet.experiment().auditTrail()) {
        messages.push_back(entry.message);
    }
    return messages;
}

} // namespace Vostra::Gui
