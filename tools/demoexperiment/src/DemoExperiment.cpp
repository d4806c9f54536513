#include "demoexperiment/DemoExperiment.h"

#include "liborvidqt/analysis/FullReAnalyzer.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/GeneratedChamberArchive.h"

#include <QEventLoop>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <utility>

namespace Vostra::DemoExperiment {

namespace {

// The data set's chambers analysed as the re-analysis dialog does it; throws on failure.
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

} // namespace

ChamberGen::ChamberSpec withDemoChannels(ChamberGen::ChamberSpec chamber)
{
    chamber.channels = ChamberGen::defaultChannels(3);
    const double fractions[] = {0.05, 0.2, 0.45};
    for (std::size_t channel = 0; channel < chamber.channels.size(); ++channel) {
        chamber.channels[channel].positiveFraction = fractions[channel];
    }
    chamber.seed = 42;
    return chamber;
}

LibOrvidQt::Data::ExperimentContent demoExperiment(const ChamberGen::ChamberSpec& spec, std::size_t chamberCount)
{
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("demo.zvx"));
    if (!work.isValid() || !TestSupport::Zvx::generatedChamberArchive(spec, chamberCount, true).write(archive)) {
        throw std::runtime_error("cannot write the reader archive in " + work.path().toStdString());
    }
    LibOrvidQt::Data::registerDataSetMetaTypes();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    auto imported = LibOrvidQt::IO::importZvxArchive(archive);
    auto compensation = imported.compensation;
    auto exclusionPolygons = imported.exclusionPolygons;
    dataSet.setExperiment(std::move(imported));
    auto experiment = analysedExperiment(dataSet, spec);
    experiment.computeThresholds(compensation.compensation, experiment.channelIds(), exclusionPolygons);
    return {std::move(experiment), std::move(compensation), std::move(exclusionPolygons)};
}

} // namespace Vostra::DemoExperiment
