// vexor-demo-experiment <folder>: writes "<folder>/demo.zvr", a demonstration experiment of
// one chip with four full-size chambers in three channels whose positive fractions differ.
// The chambers are generated images in a reader archive, which also shows them as its
// chamber pictures; the droplets are those that the analysis finds in them, the thresholds
// the automatic ones between their clusters, and the experiment file is written by the
// application's own writer.
#include "demoexperiment/DemoExperiment.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "liborvidqt/services/ServiceSelection.h"

#include <QCoreApplication>
#include <QDir>

#include <exception>
#include <iostream>

namespace {

using namespace Vostra;

constexpr std::size_t chamberCount = 4;

int writeDemo(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::cerr << "cannot create the folder " << folder.toStdString() << "\n";
        return 1;
    }
    auto services = LibOrvidQt::RegulatoryDataService::createServices(false, {}, {}, QCoreApplication::instance());
    if (!services) {
        std::cerr << services.error().toStdString() << "\n";
        return 1;
    }
    std::cerr << "Generating " << chamberCount << " chambers of three channels and finding their droplets\n";
    auto content = DemoExperiment::demoExperiment(DemoExperiment::withDemoChannels(ChamberGen::fullSizeChamber(3)),
                                                  chamberCount);
    const QString target = QDir(folder).filePath(QStringLiteral("demo.zvr"));
    LibOrvidQt::IO::ZvrFileReadWrite::write(content.experiment, content.compensation, content.exclusionPolygons, target);
    std::cout << target.toStdString() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::cerr << "usage: vexor-demo-experiment <folder>\n";
        return 2;
    }
    try {
        return writeDemo(arguments[1]);
    } catch (const std::exception& error) {
        std::cerr << "the demonstration experiment cannot be written: " << error.what() << "\n";
        return 1;
    }
}
