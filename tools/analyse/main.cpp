// vexor-analyse: runs the six analysis steps on one chamber and prints its results.
//   vexor-analyse <channel image> [--config <config.yaml>] [--json]
// Progress, log records and failures go to standard error, the results to standard output.

#include "AnalysisReport.h"
#include "ConsoleLog.h"

#include "liborvidqt/analysis/ZephralVexor.h"
#include "libutils/HugePageHeap.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace Vostra;

const char* const usage = "usage: vexor-analyse <channel image> [--config <config.yaml>] [--json]\n"
                          "  <channel image>  one of the chamber's channel images (<stem><k>.tif); the\n"
                          "                   other channels are taken from beside it\n"
                          "  --config <file>  the analysis configuration (default: the built-in one)\n"
                          "  --json           print the results as JSON\n";

struct Arguments {
    QString image;
    std::string config;
    bool json = false;
};

bool parse(const QStringList& words, Arguments& arguments)
{
    for (int i = 1; i < words.size(); ++i) {
        if (words[i] == QStringLiteral("--json")) {
            arguments.json = true;
        } else if (words[i] == QStringLiteral("--config") && i + 1 < words.size()) {
            arguments.config = words[++i].toStdString();
        } else if (!words[i].startsWith(QStringLiteral("--")) && arguments.image.isEmpty()) {
            arguments.image = words[i];
        } else {
            return false;
        }
    }
    return !arguments.image.isEmpty();
}

} // namespace

int main(int argc, char* argv[])
{
    // The arguments as given: the application object takes its own options out of argv.
    std::vector<char*> given(argv, argv + argc + 1);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zephral Vexor"));
    Arguments arguments;
    if (!parse(QCoreApplication::arguments(), arguments)) {
        std::cerr << usage;
        return 2;
    }
    // An analysis fills hundreds of MB of heap with small blocks.
    LibUtils::restartWithHugePageHeap(given.data());
    Analyse::showLogOnStandardError(LibUtils::Info);

    std::error_code ignored;
    if (!arguments.config.empty() &&
        !std::filesystem::is_regular_file(std::filesystem::u8path(arguments.config), ignored)) {
        std::cerr << "No configuration file " << arguments.config << '\n';
        return 1;
    }
    LibOrvidQt::ZephralVexor runner(nullptr, LibOrvid::Analysis::Config());
    try {
        runner.reset(arguments.config);
    } catch (const std::exception& error) {
        std::cerr << "Unable to read the configuration " << arguments.config << ": " << error.what() << '\n';
        return 1;
    }

    QElapsedTimer clock;
    QObject::connect(&runner, &LibOrvidQt::ZephralVexor::newStep, &app, [&clock](double, const QString& message) {
        std::cerr << message.toStdString() << " (" << clock.elapsed() / 1000.0 << " s)" << std::endl;
    });
    QObject::connect(&runner, &LibOrvidQt::ZephralVexor::error, &app, [](const QString& message) {
        std::cerr << message.toStdString() << std::endl;
        QCoreApplication::exit(1);
    });
    QObject::connect(
        &runner, &LibOrvidQt::ZephralVexor::done, &app,
        [&](const LibOrvidQt::StatisticsByChannel& statistics, const LibOrvid::Analysis::QualityCriteria& quality,
            const LibOrvid::Analysis::DropletContainer_t& droplets) {
            const Analyse::AnalysisResults results{runner.chip.chamberName(), statistics, quality,
                                                   runner.configuration(),    droplets,   runner.validDroplets()};
            std::cout << (arguments.json ? Analyse::jsonReport(results) + "\n" : Analyse::textReport(results));
            std::cerr << "Analysed in " << clock.elapsed() / 1000.0 << " s" << std::endl;
            QCoreApplication::exit(0);
        });
    QTimer::singleShot(0, &runner, [&] {
        clock.start();
        runner.run(arguments.image);
    });
    const int status = QCoreApplication::exec();
    // The run leaves hundreds of MB of droplets, maps and images in small blocks: the process
    // ends without handing them back one by one, which the system does at once.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}
