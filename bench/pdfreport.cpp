// The PDF experiment report of a large experiment (48 chambers of 20,000 droplets in three
// channels, six populations, four poolings of two, 1,000 audit entries, signed): once with a
// stand-in 2-D writer that copies three ready 886 x 591 plots a call, once with the real 2-D
// page rendering on the GUI thread while the report runs on a pool thread. Time is wall-clock
// time; peak_MiB the process's peak resident memory, above_experiment_MiB the peak above the
// memory resident once the experiment is loaded.
#include "benchsupport/LargeExperiment.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "report/PdfReportFileWriter.h"
#include "screens/plotexport/PlotExporter.h"

#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/UniformThresholds.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "reportsupport/ReportFixture.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace Vostra;

// Builds the experiment that both benchmarks report on: the first calls this function, the second
// passes it to its fixture. The order matters: the login comes before the regulatory steps, the
// signature follows the populations and poolings so that it is made over the complete content, and
// the audit entries come last.
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> largeReportDataSet(TestSupport::ServiceSession& session)
{
    session.loginAsValidator(L"validator");
    auto experiment = BenchSupport::largeExperiment();
    experiment.restoreRegulatoryData(LibElectronicRecords::RegulatoryData());
    TestSupport::applyUniformThresholds(experiment, 30000);
    // The zone is p % 7 + 1, so p = 0 to 5 gives zones 1 to 6 under the names P1 to P6, one zone
    // for each population; the modulo would only wrap from an eighth population on. The new
    // population is assigned over as a whole through the reference that its index gives.
    for (std::size_t p = 0; p < 6; ++p) {
        experiment.population(experiment.addPopulation()) =
            LibOrvidQt::Population::Population({p % 7 + 1}, QStringLiteral("P%1").arg(p + 1), QColor("#2B4B9B"));
    }
    // Pairs neighbouring chambers: pooling 0 takes indexes 0 and 1, pooling 3 takes 6 and 7. The
    // experiment therefore needs at least eight chambers, and no chamber is in two poolings.
    for (std::uint64_t pooling = 0; pooling < 4; ++pooling) {
        experiment.createPooling({LibOrvid::Index(2 * pooling), LibOrvid::Index(2 * pooling + 1)});
    }
    // A refused signature stops the benchmark here, as an unsigned experiment would give figures
    // for a different report.
    if (!experiment.sign(L"Approved")) {
        throw std::runtime_error("the benchmark's experiment could not be signed");
    }
    // Tops the trail up rather than adding a fixed number, so entries already there count towards
    // the 1,000. The text carries the size before the entry is added: a trail of 12 would continue
    // with "Benchmark entry 12" and end with "Benchmark entry 999".
    while (experiment.auditTrail().size() < 1000) {
        experiment.addAuditTrailEntry(L"Benchmark entry " + std::to_wstring(experiment.auditTrail().size()));
    }
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    // The experiment is moved into the content, so nothing may read the local variable after this.
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)}, {}));
    return dataSet;
}

// A white plot of scattered coloured dots, as the 2-D page saves its images.
QString plotPicture(const QString& folder, int index)
{
    QImage picture(886, 591, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // A fixed seed for each index makes the three pictures differ from one another but stay the
    // same from run to run, so the image data to be written does not vary.
    QRandomGenerator random(static_cast<quint32>(index + 1));
    for (int dot = 0; dot < 20000; ++dot) {
        painter.setPen(dot % 2 == 0 ? QColor("#2B4B9B") : QColor("#E52620"));
        // bounded() excludes its limit: x runs from 60 to 859 and y from 20 to 539, inside the 886
        // x 591 picture.
        painter.drawPoint(60 + random.bounded(800), 20 + random.bounded(520));
    }
    // Painting must be finished before the picture is saved.
    painter.end();
    const QString path = folder + QStringLiteral("/plot%1.png").arg(index);
    picture.save(path, "PNG");
    return path;
}

// Must follow a resetPeakResident() made once the experiment was loaded; otherwise the peak of
// building it would count as the report's. With 900 MiB loaded and a peak of 1,300 MiB the counter
// shows 400.
void reportMemoryAbove(benchmark::State& state, double loaded)
{
    BenchSupport::reportPeakMemory(state);
    state.counters["above_experiment_MiB"] = BenchSupport::peakResidentMiB() - loaded;
}

void BM_ReportWithReadyPlots(benchmark::State& state)
{
    // Declared before the data set, so the session outlives it when the function returns.
    auto session = TestSupport::ServiceSession::regulated();
    const auto dataSet = largeReportDataSet(session);
    QTemporaryDir folder;
    const QStringList plots{plotPicture(folder.path(), 0), plotPicture(folder.path(), 1), plotPicture(folder.path(), 2)};
    Gui::PlotExporter exporter(dataSet.get());
    // The pictures' paths are captured by value, so the stored function does not depend on the
    // local list. It ignores the renderer and the chambers: whatever is asked for, the same three
    // files are delivered.
    exporter.addPerChamberExporter(0, [plots](QwtPlotRenderer*, const QList<LibOrvid::Index>&, const QString& directory,
                                              const QString& prefix) {
        const QString output = directory + QStringLiteral("Dotplot2D");
        QDir().mkpath(output);
        for (int i = 0; i < plots.size(); ++i) {
            // Prefix "A" gives A_0.png, A_1.png and A_2.png. QFile::copy does not replace an
            // existing file, so calls that share a directory need different prefixes to get files
            // of their own.
            QFile::copy(plots[i], output + QStringLiteral("/%1_%2.png").arg(prefix).arg(i));
        }
        return output;
    });
    const std::wstring path = folder.filePath(QStringLiteral("report.pdf")).toStdWString();
    // Read after the pictures and the exporter are made, so that their memory belongs to the
    // baseline and not to the report.
    const double loaded = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    for (auto _ : state) {
        ZephralVexor::PdfReportFileWriter().write(dataSet.get(), &exporter, true, path);
    }
    reportMemoryAbove(state, loaded);
}
BENCHMARK(BM_ReportWithReadyPlots)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReportWithTheTwoDPage(benchmark::State& state)
{
    // Receives the building function itself rather than a finished data set.
    ZephralVexor::Testing::ReportFixture fixture(largeReportDataSet);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    const double loaded = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    for (auto _ : state) {
        // An empty text means that the report was written; any other text is the reason for the
        // failure and becomes the benchmark's error.
        const std::wstring failure = fixture.write(path, true);
        if (!failure.empty()) {
            state.SkipWithError(QString::fromStdWString(failure).toUtf8().constData());
        }
    }
    reportMemoryAbove(state, loaded);
}
BENCHMARK(BM_ReportWithTheTwoDPage)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
