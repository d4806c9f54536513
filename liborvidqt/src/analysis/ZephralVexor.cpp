#include "liborvidqt/analysis/ZephralVexor.h"

#include "liborvidqt/analysis/AnalysisInputs.h"
#include "liborvidqt/analysis/ProcessWorkers.h"
#include "liborvidqt/analysis/WrapLambdaForException.h"

#include "imageprocessing/LargeImageAllocator.h"
#include "liborvid/analysis/ChannelImageChecks.h"
#include "liborvid/analysis/ConfigUsability.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "liborvid/analysis/steps/MaximaDetection.h"
#include "liborvid/analysis/steps/PositiveDropletClassification.h"
#include "liborvid/analysis/steps/Statistics.h"
#include "liborvid/analysis/steps/dropletidentification/DropletIdentification.h"
#include "liborvid/analysis/steps/dropletidentification/NetworkDropletIdentification.h"
#include "libutils/Contract.h"
#include "libutils/FreeMemory.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>
#include <memory>
#include <tuple>

namespace Vostra::LibOrvidQt {

namespace Analysis = LibOrvid::Analysis;
namespace Steps = LibOrvid::Analysis::Steps;

namespace {

constexpr double stepCount = 7.0;

// Every analysis passes through a runner: its chamber-sized images get huge pages. OpenCV's
// default allocator is a plain pointer, so it is set while the program loads, before any
// thread of the program can allocate a matrix, instead of by the first runner.
const bool largeImageAllocatorInstalled = (LibImageProcessing::useLargeImageAllocator(), true);

template <class Watcher, class Task> void startTask(Watcher& watcher, Task task)
{
    watcher.setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), [task = std::move(task)] { return runLoggingFailure(task); }));
}

// Gives the heap's free pages back to the system on the pool: with tens of MB of small free
// blocks the trim takes long enough to stall the thread that asks for it.
// Ahead of the analysis steps waiting in the pool, so that memory goes back before more is
// taken.
constexpr int releasePriority = 1;

void returnFreeHeapToTheSystemInTheBackground()
{
    QThreadPool::globalInstance()->start([] { LibUtils::returnFreeHeapToTheSystem(); }, releasePriority);
}

// Waits for the watched task; a failed task rethrows when waited for, and was reported.
void waitQuietly(QFutureWatcherBase& watcher) noexcept
{
    try {
        watcher.waitForFinished();
    } catch (...) {
    }
}

// The path named by a "file:///" address or a plain path (UTF-8). The prefix's last "/"
// is the root of a path on this system and stays.
std::filesystem::path pathOf(const QString& fileName)
{
    const QString prefix = QStringLiteral("file://");
    QString path = fileName;
    if (path.startsWith(QStringLiteral("file:///"))) {
        path.remove(0, prefix.size());
    }
    return std::filesystem::u8path(path.toStdString());
}

} // namespace

ZephralVexor::ZephralVexor(QObject* parent, const Analysis::Config& config_)
    : QObject(parent), ZephralVexorBase(config_, Analysis::ChipAllChannels()), config(config_)
{
    VEXOR_ENSURES(largeImageAllocatorInstalled);
    useProcessCores();
    registerAnalysisMetaTypes();
    connectContinuations();
    // A failed run keeps no buffers for reuse.
    connect(this, &ZephralVexor::error, this, [this] { bufferReuse.reset(); });
}

ZephralVexor::~ZephralVexor()
{
    waitQuietly(step1Watcher);
    waitQuietly(step2Watcher);
    waitQuietly(step3Watcher);
    waitQuietly(step4Watcher);
    waitQuietly(step5Watcher);
    waitQuietly(step6Watcher);
    // The droplets' pixel lists (tens of MB of small blocks) and the chamber-sized images are
    // freed on the pool: freeing them here would stall the thread that deletes the runner.
    auto released =
        std::make_shared<std::tuple<Analysis::DropletContainer_t, Analysis::ChipAllChannels, Analysis::ChamberLocatorResult>>(
            std::move(droplets), std::move(chip), std::move(chamberLocation));
    QThreadPool::globalInstance()->start(
        [released]() mutable {
            released.reset();
            LibUtils::returnFreeHeapToTheSystem();
        },
        releasePriority);
}

QString ZephralVexor::failureMessage() const
{
    return tr("Unable to perform analysis, try a new configuration file.");
}

void ZephralVexor::setNeuralNetworksFolder(const std::wstring& folder)
{
    std::error_code ignored;
    VEXOR_EXPECTS(std::filesystem::is_directory(folder, ignored));
    neuralNetworksFolderOverride = folder;
}

void ZephralVexor::announceStep(const Steps::Step& step)
{
    const QString message = QStringLiteral("Step n") + QChar(0x00B0) + QString::number(step.number) +
                            QStringLiteral(" : ") + QString::fromStdWString(step.name);
    emit newStep(static_cast<double>(step.number) / stepCount, message);
}

void ZephralVexor::run(Analysis::ChipAllChannels chip_all_channels)
{
    emit starting();
    bufferReuse = std::make_unique<LibUtils::LargeBufferReuse>();
    startRun(std::move(chip_all_channels));
}

void ZephralVexor::run(QString file_name)
{
    emit starting();
    // The images' decoding buffers are the run's first.
    bufferReuse = std::make_unique<LibUtils::LargeBufferReuse>();
    wrapLambdaForException(
        [this, &file_name] {
            const std::filesystem::path file = pathOf(file_name);
            const auto files = Analysis::listChannelImages(file);
            if (files.empty()) {
                throw LibUtils::RuntimeError(L"No channel image found at " + file.wstring());
            }
            startRun(Analysis::ChipAllChannels(files));
        },
        *this, failureMessage())();
}

void ZephralVexor::reset(Analysis::Config config_)
{
    config = std::move(config_);
    // The droplets' pixel lists are tens of MB of small blocks: back to the system with them,
    // or the heap would keep them resident beside the next run's images.
    Analysis::DropletContainer_t().swap(droplets);
    returnFreeHeapToTheSystemInTheBackground();
}

void ZephralVexor::reset(std::string config_file)
{
    Analysis::Config loaded = loadConfigOrDefault(config_file);
    reset(std::move(loaded));
}

void ZephralVexor::reset()
{
    reset(std::string());
}

void ZephralVexor::startRun(Analysis::ChipAllChannels chip_)
{
    chip = std::move(chip_);
    // The previous chamber's location (its masks are chamber-sized) would otherwise stay
    // until this run's step 1 is done, beside that step's own peak.
    chamberLocation = Analysis::ChamberLocatorResult();
    startStep1();
}

// Each continuation runs in the runner's thread when its step's task has finished. A task
// that failed rethrows when its result is taken; the guard then ends the run with `error`.
void ZephralVexor::connectContinuations()
{
    const QString message = failureMessage();
    connect(&step1Watcher, &QFutureWatcherBase::finished, &step1Watcher,
            wrapLambdaForException(
                [this] {
                    chamberLocation = std::move(*step1Watcher.result());
                    startStep2();
                },
                *this, message));
    connect(&step2Watcher, &QFutureWatcherBase::finished, &step2Watcher,
            wrapLambdaForException(
                [this] {
                    const auto result = step2Watcher.result();
                    imageOffset = result.second;
                    startStep3(result.first);
                },
                *this, message));
    connect(&step3Watcher, &QFutureWatcherBase::finished, &step3Watcher,
            wrapLambdaForException([this] { startStep4(step3Watcher.result()); }, *this, message));
    connect(&step4Watcher, &QFutureWatcherBase::finished, &step4Watcher,
            wrapLambdaForException(
                [this] {
                    droplets = std::move(*step4Watcher.result());
                    // No later step works on chamber-sized buffers: the kept ones go back
                    // before the droplets are copied for `done`.
                    bufferReuse.reset();
                    if (droplets.empty()) {
                        throw LibUtils::RuntimeError(L"No droplet identified");
                    }
                    startStep5();
                },
                *this, message));
    connect(&step5Watcher, &QFutureWatcherBase::finished, &step5Watcher,
            wrapLambdaForException(
                [this] {
                    setClasses(std::move(*step5Watcher.result()));
                    startStep6();
                },
                *this, message));
    connect(&step6Watcher, &QFutureWatcherBase::finished, &step6Watcher,
            wrapLambdaForException(
                [this] {
                    const auto statistics = step6Watcher.result();
                    // Direct receivers read the runner's own droplets; queued ones get Qt's copy.
                    emit done(statistics, qualityCriteria, droplets);
                },
                *this, message));
}

void ZephralVexor::startStep1()
{
    startTask(step1Watcher, [this] {
        // A configuration the steps cannot work with, damaged or mismatched images end the
        // run here, before any step relies on them.
        Analysis::requireUsableForAnalysis(config);
        Analysis::refuseUnusableChannelImages(chip, config.m_reference_channel);
        Steps::FindChamberPosition step(stepLog, maskGenerators, qualityCriteria);
        announceStep(step);
        return std::make_shared<Analysis::ChamberLocatorResult>(
            step.run(chip.image(config.m_reference_channel), config, chip.chamberName()));
    });
}

void ZephralVexor::startStep2()
{
    startTask(step2Watcher, [this] {
        const std::vector<std::size_t> imageChannels = chip.channels();
        const std::vector<std::uint64_t> analysedChannels = config.analysedChannels();
        if (!std::equal(imageChannels.begin(), imageChannels.end(), analysedChannels.begin(), analysedChannels.end())) {
            throw LibUtils::RuntimeError(L"The configuration file used has different channels than the experiment");
        }
        Steps::ImagePreTreatment step(stepLog, qualityCriteria, config);
        announceStep(step);
        const auto result = step.run(chip, chamberLocation);
        // From here on only the cropped mask is read: the full-size one goes.
        chamberLocation.chamberMask = LibImageProcessing::Image();
        return result;
    });
}

void ZephralVexor::startStep3(double threshold)
{
    startTask(step3Watcher, [this, threshold] {
        Steps::MaximaDetection step(stepLog);
        announceStep(step);
        return std::make_shared<std::vector<LibImageProcessing::Feature>>(step.run(chip, threshold, config));
    });
}

void ZephralVexor::startStep4(std::shared_ptr<std::vector<LibImageProcessing::Feature>> pending)
{
    startTask(step4Watcher, [this, pending] {
        if (config.m_identification_neural_network) {
            std::wstring folder = defaultNeuralNetworksFolder(config.m_identification_neural_network);
            if (neuralNetworksFolderOverride) {
                folder = *neuralNetworksFolderOverride;
            }
            Steps::DropletIdentificationWithCNN step(folder, stepLog, config, qualityCriteria, std::move(*pending),
                                                     std::nullopt);
            announceStep(step);
            return std::make_shared<Analysis::DropletContainer_t>(step.run(chamberLocation, chip, imageOffset));
        }
        Steps::DropletIdentification step(stepLog, config, qualityCriteria, std::move(*pending));
        announceStep(step);
        return std::make_shared<Analysis::DropletContainer_t>(step.run(chamberLocation, chip, imageOffset));
    });
}

void ZephralVexor::startStep5()
{
    startTask(step5Watcher, [this] {
        Steps::PositiveDropletClassification step(stepLog, qualityCriteria);
        announceStep(step);
        return std::make_shared<ClassMaps>(step.run(droplets, config));
    });
}

void ZephralVexor::startStep6()
{
    startTask(step6Watcher, [this] {
        Steps::Statistics step(stepLog, qualityCriteria);
        announceStep(step);
        StatisticsByChannel statistics;
        for (const auto& entry : config.channels) {
            statistics[entry.first] = step.run(droplets, entry.first, config);
        }
        return statistics;
    });
}

} // namespace Vostra::LibOrvidQt
