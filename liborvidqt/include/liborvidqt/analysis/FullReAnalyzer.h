#pragma once
// A new analysis of every chamber of the open experiment with one configuration, one
// ReAnalyzer per chamber, and the experiment rebuilt from the results.
//
//   FullReAnalyzer analyzer(&dataSet, parent);
//   analyzer.setConfig(config);
//   analyzer.start(parallel);  // starting, analyserStarting and stepProgress, then done or error
//   ... on done: analyzer.buildExperiment()
//
// Sequential mode analyses one chamber after the other. Parallel mode runs several at once,
// no more than the machine has cores and than fit into its available memory; a
// configuration with a network model always runs sequentially. The progress grows by
// 1 / (6 x chamber count) with every analysis step started. A chamber that fails relays its
// `error`; no further chamber starts and `done` never comes. Everything runs on the thread
// that owns the object; the experiment must stay unchanged until `buildExperiment`.

#include "liborvidqt/data/Chamber.h"
#include "liborvidqt/data/Experiment.h"

#include "liborvid/analysis/Config.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class ExperimentDataSet;
}

class ReAnalyzer;

class FullReAnalyzer : public QObject {
    Q_OBJECT

public:
    // One empty result slot per chamber of the loaded experiment.
    FullReAnalyzer(Data::ExperimentDataSet* data_set, QObject* parent);
    ~FullReAnalyzer() override;

    void setConfig(const LibOrvid::Analysis::Config& config);
    // The experiment must have as many chambers as at construction (contract). Without
    // chambers, or with a configuration the analysis cannot run with (the text of
    // whyUnusableForAnalysis), it only emits `error`.
    void start(bool parallel);
    // After `done`: the loaded experiment without chambers, with this configuration (so
    // modified), the re-analysed chambers in chamber order, the loaded thresholds and zonings,
    // and the poolings, table positions and record uid of the loaded experiment carried over
    // by full chamber id. Consumes the results.
    Data::Experiment buildExperiment();

    double progress() const { return m_progress; }
    // How many chambers the last start runs at once.
    std::size_t concurrentChambers() const { return m_concurrent; }

signals:
    void starting();
    void done();
    void stepProgress(double percentage);
    void error(QString message);
    void analyserStarting(QString chamber);

private slots:
    void onAnalyzerNewStep(double percentage, QString message);
    void onAnalyzerDone(int index);

private:
    void deleteAnalyzers();
    ReAnalyzer* makeAnalyzer(std::size_t chamber);
    // Starts the next chamber not yet started; false when it fails or none is left.
    bool startNextChamber();
    void onAnalyzerError(const QString& message);

    Data::ExperimentDataSet* m_data_set;
    std::vector<std::unique_ptr<Data::Chamber>> m_results;
    bool m_parallel = false;
    QList<ReAnalyzer*> m_analyzers;
    LibOrvid::Analysis::Config m_config;
    double m_progress = 0.0;
    std::size_t m_done_count = 0;
    QElapsedTimer m_start_time;
    std::size_t m_next_chamber = 0;
    std::size_t m_concurrent = 1;
    bool m_failed = false;
};

} // namespace Vostra::LibOrvidQt
