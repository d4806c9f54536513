// The pop-ups of the central screen's experiment tasks: the save question before an open, a
// file that cannot be read, a compatibility warning of an add, the threshold question of a
// compensation and a save that fails.

#include "ShellGallery.h"

#include "gui/helpers/FileDialogs.h"
#include "screens/plotexport/PlotExporter.h"
#include "shell/CentralScreen.h"

#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>

#include <memory>

namespace Vostra::ShellGallery {

namespace {

// Sized for three channels, as many as plate uses; a change to the channel list there has to be
// matched here.
const LibOrvid::CompensationWithName identity{L"", LibOrvid::Compensation(3)};

// Four chambers of the chip in channels 0, 1 and 2.
LibOrvidQt::Data::ExperimentContent plate(const std::wstring& chip, double smallestDroplet = 10.0)
{
    const std::vector<std::size_t> channels{0, 1, 2};
    // Starts with no chambers; the loop adds four, with zero-based positions 0 to 3 and one-based
    // names A1 to A4.
    auto experiment = TestSupport::experimentWithChambers(channels, 0);
    for (std::uint64_t number = 0; number < 4; ++number) {
        experiment.addChamber(TestSupport::ChamberBuilder(channels)
                                  .ids(chip, L"A" + std::to_wstring(number + 1))
                                  .position(number)
                                  .droplets(200)
                                  .build());
    }
    // config is a copy, so the changed droplet limit takes effect only through setConfig.
    auto config = experiment.config();
    config.m_drop_size_min = smallestDroplet;
    experiment.setConfig(config);
    // Cleared after the last change, so that each plate starts unmodified and the caller alone
    // decides whether there is something to save.
    experiment.setModified(false);
    return LibOrvidQt::Data::ExperimentContent(std::move(experiment), LibOrvid::CompensationWithName(identity), {});
}

} // namespace

void addExperimentTasks(Gallery& gallery)
{
    // Qt can pass custom types through queued signals between threads only once they are
    // registered, so this comes before any task can start.
    LibOrvidQt::Data::registerDataSetMetaTypes();
    // One local object serves both global pointers. They are reset at the end of the function,
    // since they would otherwise point to a destroyed object.
    LibElectronicRecords::RuoService research;
    LibElectronicRecords::userService = &research;
    LibElectronicRecords::fileService = &research;
    QTranslator catalogue;
    catalogue.load(Gui::applicationCataloguePath);
    QCoreApplication::installTranslator(&catalogue);
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("plate 7.zvr"));
    {
        // The inner scope closes the file, which flushes its 64 identical bytes to disk before the
        // open task reads it.
        QFile file(damaged);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(64, '\x5a'));
    }
    const QString otherAnalysis = folder.filePath(QStringLiteral("plate 8.zvr"));
    {
        // Differs from the loaded plate in its chip, C2 against C1, and in its smallest droplet,
        // 12.0 against the default 10.0. That second difference gives the add something to warn
        // about.
        auto content = plate(L"C2", 12.0);
        LibOrvidQt::IO::ZvrFileReadWrite::write(content.experiment, content.compensation, content.exclusionPolygons,
                                                otherAnalysis);
    }

    // Declared before central, which lives on the stack although window is its parent. Destruction
    // runs in reverse, so central leaves its parent first; the other way round, window would
    // delete an object it does not own.
    const std::unique_ptr<QWidget> window(whitePage());
    window->resize(1366, 768);
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    Gui::PlotExporter exporter(&dataSet);
    Gui::CentralScreen central(&dataSet, &exporter, window.get());
    // Running totals over all entries, never reset: a task is pending while finished is behind
    // started.
    int started = 0;
    int finished = 0;
    QObject::connect(&central, &Gui::CentralScreen::heavyProcessingStarted, [&started] { ++started; });
    QObject::connect(&central, &Gui::CentralScreen::heavyProcessingFinished, [&finished] { ++finished; });
    // Runs the step and serves the GUI thread until its task was handled.
    const auto entry = [&](const QString& name, const QString& answer, const std::function<void()>& step) {
        const auto previous = Gui::setFileDialogs(std::make_unique<AnsweringFileDialogs>(answer));
        gallery.saveModal(name, [&] {
            step();
            QElapsedTimer limit;
            limit.start();
            // A step that starts no processing leaves both totals equal and skips the loop.
            // Otherwise events are served in slices of up to 10 ms, which lets the finishing
            // signal arrive, and after 30 seconds the wait is given up.
            while (finished < started && limit.elapsed() < 30000) {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        });
        Gui::setFileDialogs(nullptr);
    };

    dataSet.setExperiment(plate(L"C1"));
    // Set after setExperiment, because plate hands over an unmodified experiment and the save
    // question needs unsaved changes.
    dataSet.setModified(true);
    entry(QStringLiteral("task_save_before_open"), QString(), [&] { central.openExperiment(); });
    dataSet.setModified(false);
    entry(QStringLiteral("task_open_failure"), QString(), [&] { central.doOpenExperiment(damaged); });
    dataSet.setExperiment(plate(L"C1"));
    entry(QStringLiteral("task_add_warning"), QString(), [&] { central.addNewExperiment(otherAnalysis); });
    entry(QStringLiteral("task_threshold_question"), QString(), [&] {
        // Twelve values for three channels: nine for the 3 by 3 matrix, with 0.1 as its only entry
        // off the diagonal, then one per channel, all zero.
        central.setCompensation({L"Duplex matrix", LibOrvid::Compensation(std::vector<double>{
                                                       1.0, 0.1, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0})},
                                false);
    });
    // The answer given to the file dialog is a path in a folder that is not expected to exist, so
    // that writing the file fails.
    entry(QStringLiteral("task_save_failure"), QStringLiteral("/data/missing folder/plate 7"),
          [&] { central.saveAsExperiment(); });
    QCoreApplication::removeTranslator(&catalogue);
    LibElectronicRecords::userService = nullptr;
    LibElectronicRecords::fileService = nullptr;
}

} // namespace Vostra::ShellGallery
