#pragma once
// The analysis runner of one chamber: runs the six analysis steps one after the other as
// tasks of Qt's global thread pool and reports through signals. Every run emits
// `starting`, then `newStep` as each step begins (from the step's pool thread), then
// exactly one of `done` and `error` (from the runner's thread).

#include "liborvidqt/analysis/AnalysisMetaTypes.h"
#include "liborvidqt/analysis/ZephralVexorBase.h"

#include "imageprocessing/Feature.h"
#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/steps/Step.h"
#include "libutils/LargeBuffer.h"
#include "libutils/Point.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt {

class ZephralVexor : public QObject, public LibOrvid::Analysis::ZephralVexorBase {
    Q_OBJECT

public:
    using ClassMaps = std::vector<ClassMap>;

    ZephralVexor(QObject* parent, const LibOrvid::Analysis::Config& config);
    // Waits for a step task still running, which uses the runner's state.
    ~ZephralVexor() override;

    // Network models are taken from this folder (an existing directory) instead of the
    // "NeuralNetworks" folders.
    void setNeuralNetworksFolder(const std::wstring& folder);

    // Emits `newStep` for a step that begins: k / 7 and "Step n°k : <name>".
    void announceStep(const LibOrvid::Analysis::Steps::Step& step);

    const LibOrvid::Analysis::Config& configuration() const { return config; }

public slots:
    void run(LibOrvid::Analysis::ChipAllChannels chip_all_channels);
    // Analyses the channel images that lie beside `file_name` (a "file:///" address or a
    // path); a failure to read them is reported through `error` like a failing step.
    void run(QString file_name);
    void reset(LibOrvid::Analysis::Config config_);
    // Reads the configuration file, or takes the defaults when there is no such file.
    void reset(std::string config_file);
    void reset();

signals:
    void starting();
    void newStep(double percentage, QString message);
    // The droplets are the runner's own (`droplets`): a receiver that keeps them copies them.
    void done(Vostra::LibOrvidQt::StatisticsByChannel statistics,
              const LibOrvid::Analysis::QualityCriteria& quality_criteria,
              const LibOrvid::Analysis::DropletContainer_t& droplets);
    void error(QString message);

private:
    QString failureMessage() const;
    void startRun(LibOrvid::Analysis::ChipAllChannels chip);
    void connectContinuations();
    void startStep1();
    void startStep2();
    void startStep3(double threshold);
    void startStep4(std::shared_ptr<std::vector<LibImageProcessing::Feature>> features);
    void startStep5();
    void startStep6();

    LibOrvid::Analysis::Config config;
    std::wostringstream stepLog;
    std::optional<std::wstring> neuralNetworksFolderOverride;
    // Steps 1, 3 and 4 hand their large results over in shared pointers: a future copies its
    // result into its store and out again, and would keep its own copy (step 1's full-size
    // chamber mask, every zone's pixels) as long as the runner lives.
    QFutureWatcher<std::shared_ptr<LibOrvid::Analysis::ChamberLocatorResult>> step1Watcher;
    QFutureWatcher<std::pair<double, LibUtils::SizePoint>> step2Watcher;
    QFutureWatcher<std::shared_ptr<std::vector<LibImageProcessing::Feature>>> step3Watcher;
    QFutureWatcher<std::shared_ptr<LibOrvid::Analysis::DropletContainer_t>> step4Watcher;
    QFutureWatcher<std::shared_ptr<ClassMaps>> step5Watcher;
    QFutureWatcher<StatisticsByChannel> step6Watcher;
    // From the start of a run to its end (done or error): the chamber-sized buffers that one
    // step releases serve the next steps instead of fresh memory.
    std::unique_ptr<LibUtils::LargeBufferReuse> bufferReuse;
};

} // namespace Vostra::LibOrvidQt
