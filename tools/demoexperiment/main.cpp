// vexor-demo-experiment <folder>: writes "<folder>/demo.zvr", a demonstration experiment of
// one chip with four full-size chambers in three channels whose positive fractions differ.
// The chambers are generated images in a reader archive, which also shows them as its
// chamber pictures; the droplets are those that the analysis finds in them, and the
// experiment file is written by the application's own writer.
#include "chambergen/ChamberGenerator.h"
#include "liborvidqt/analysis/FullReAnalyzer.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "liborvidqt/services/ServiceSelection.h"
#include "zvxsupport/GeneratedChamberArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <exception>
#include <iostream>

namespace {

using namespace Vostra;

constexpr std::size_t chamberCount = 4;

// Three channels, positive in about 5 %, 20 % and 45 % of the droplets.
ChamberGen::ChamberSpec demoSpec()
{
    ChamberGen::ChamberSpec spec = ChamberGen::fullSizeChamber(3);
    const double fractions[] = {0.05, 0.2, 0.45};
    for (std::size_t channel = 0; channel < spec.channels.size(); ++channel) {
        spec.channels[channel].positiveFraction = fractions[channel];
    }
    spec.seed = 42;
    return spec;
}

// The archive's chambers analysed as the re-analysis dialog does it; throws on failure.
LibOrvidQt::Data::Experiment analysedExperiment(LibOrvidQt::Data::ExperimentDataSet& dataSet,
                                                const ChamberGen::ChamberSpec& spec)
{
    LibOrvidQt::FullReAnalyzer analyzer(&dataSet, nullptr);
    analyzer.setConfig(ChamberGen::configFor(spec));
    QEventLoop loop;
    QString failure;
    QObject::connect(&analyzer, &LibOrvidQt::FullReAnalyzer::done, &loop, &QEventLoop::quit);
    QObject::connect(&analyzer, &LibOrvidQt::FullReAnalyzer::error, &loop, [&](const QString& message) {
        failure = message;
        loop.quit();
    });
    analyzer.start(true);
    loop.exec();
    if (!failure.isEmpty()) {
        throw std::runtime_error("the analysis failed: " + failure.toStdString());
    }
    return analyzer.buildExperiment();
}

int writeDemo(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::cerr << "cannot create the folder " << folder.toStdString() << "\n";
        return 1;
    }
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("demo.zvx"));
    const auto spec = demoSpec();
    std::cerr << "Generating " << chamberCount << " chambers of three channels\n";
    if (!TestSupport::Zvx::generatedChamberArchive(spec, chamberCount, true).write(archive)) {
        std::cerr << "cannot write the reader archive in " << work.path().toStdString() << "\n";
        return 1;
    }
    auto services = LibOrvidQt::RegulatoryDataService::createServices(false, {}, {}, QCoreApplication::instance());
    if (!services) {
        std::cerr << services.error().toStdString() << "\n";
        return 1;
    }
    LibOrvidQt::Data::registerDataSetMetaTypes();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    auto content = LibOrvidQt::IO::importZvxArchive(archive);
    auto compensation = content.compensation;
    auto exclusionPolygons = content.exclusionPolygons;
    dataSet.setExperiment(std::move(content));
    std::cerr << "Finding the droplets\n";
    auto experiment = analysedExperiment(dataSet, spec);
    const QString target = QDir(folder).filePath(QStringLiteral("demo.zvr"));
    LibOrvidQt::IO::ZvrFileReadWrite::write(experiment, compensation, exclusionPolygons, target);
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
