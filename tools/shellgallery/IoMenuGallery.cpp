// The pop-ups of the I/O menu: a load refused for its channels, a save into a missing folder,
// a template that cannot be written and the entry used without an experiment.

#include "ShellGallery.h"

#include "gui/helpers/FileDialogs.h"
#include "shell/iomenu/IoMenuProcessor.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/files/ExperimentFileHelper.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace Vostra::ShellGallery {

namespace {

void loadExperiment(LibOrvidQt::Data::ExperimentDataSet& dataSet, std::vector<std::size_t> channels,
                    std::size_t chambers)
{
    const auto count = channels.size();
    auto experiment = TestSupport::ExperimentBuilder().channels(std::move(channels)).chambers(chambers).build();
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(count)}, {}));
}

} // namespace

void addIoMenu(Gallery& gallery)
{
    QTemporaryDir folder;
    const QString twoChannels = folder.filePath(QStringLiteral("duplex panel.zva"));
    {
        LibOrvidQt::Data::ExperimentDataSet duplex;
        loadExperiment(duplex, {0, 2}, 1);
        Gui::ExperimentFileHelper(&duplex, nullptr).saveAnalysisFile(twoChannels, LibOrvid::Index(0));
    }
    const std::unique_ptr<QWidget> window(whitePage());
    window->resize(1366, 768);
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    Gui::IoMenuProcessor menu(&dataSet, nullptr, window.get());
    const auto entry = [&](const QString& name, const QString& answer, void (Gui::IoMenuProcessor::*slot)()) {
        const auto previous = Gui::setFileDialogs(std::make_unique<AnsweringFileDialogs>(answer));
        gallery.saveModal(name, [&] { (menu.*slot)(); });
        Gui::setFileDialogs(nullptr);
    };
    entry(QStringLiteral("io_menu_no_experiment"), twoChannels, &Gui::IoMenuProcessor::ioZvaLoad);
    loadExperiment(dataSet, {0, 1, 2}, 2);
    entry(QStringLiteral("io_menu_zva_incoherent_channels"), twoChannels, &Gui::IoMenuProcessor::ioZvaLoad);
    entry(QStringLiteral("io_menu_zvp_missing_folder"), QStringLiteral("/data/missing folder/plate 7 settings.zvp"),
          &Gui::IoMenuProcessor::ioZvpSave);
    entry(QStringLiteral("io_menu_zvx_unwritable"), QStringLiteral("/proc/plate 7 template.zvx"),
          &Gui::IoMenuProcessor::ioZvxSave);
}

} // namespace Vostra::ShellGallery
