/*
 * Re-analyses every chamber of a data set and assembles a new experiment from the results. start
 * creates one ReAnalyzer per chamber and launches the first ones; each that finishes leaves its
 * chamber in the result slot of its index and queues the start of the next. After done has been
 * emitted, buildExperiment moves the results into an experiment and takes over the zoning,
 * positions, poolings and record uid of the loaded one. An error stops further chambers from being
 * started, but those already running are not interrupted.
 */
#include "liborvidqt/analysis/FullReAnalyzer.h"

#include "liborvid/analysis/ConfigUsability.h"
#include "liborvidqt/analysis/ConcurrentAnalyses.h"
#include "liborvidqt/analysis/ReAnalyzer.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"

#include <algorithm>
#include <map>
#include <string>

namespace Vostra::LibOrvidQt {

namespace {

// The number of newStep signals counted as one complete chamber; the progress shares are derived
// from it.
constexpr double analysisStepCount = 6.0;

// Table positions and poolings of `loaded` given to the chambers of `rebuilt` with the same
// full ids; a pooling that no longer finds two of its chambers is left out.
void carryOverPositionsAndPoolings(const Data::Experiment& loaded, Data::Experiment& rebuilt)
{
    std::map<std::wstring, std::size_t> numbers;
    for (std::size_t number = 0; number < rebuilt.chamberCount(); ++number) {
        // If a full id occurs twice, emplace keeps the first chamber's number.
        numbers.emplace(rebuilt.chambers()[number]->fullId(), number);
    }
    const auto numberOf = [&numbers](const Data::Chamber& chamber) {
        const auto found = numbers.find(chamber.fullId());
        return found == numbers.end() ? boost::optional<std::size_t>() : boost::optional<std::size_t>(found->second);
    };
    for (const auto& chamber : loaded.chambers()) {
        if (const auto number = numberOf(*chamber)) {
            auto& target = rebuilt.chamber(LibOrvid::Index(*number));
            target.setPosition(chamber->position());
            target.setSubPosition(chamber->subPosition());
        }
    }
    for (const auto& pooling : loaded.poolings()) {
        std::vector<LibOrvid::Index> keys;
        for (const auto& key : pooling) {
            if (const auto number = numberOf(loaded.chamber(key))) {
                // The keys are numbers in the rebuilt experiment: if chambers 0, 1 and 2 were
                // pooled and 1 is gone, the keys become 0 and 1, the latter being the former
                // chamber 2.
                keys.emplace_back(*number);
            }
        }
        if (rebuilt.canPoolTogether(keys)) {
            rebuilt.createPooling(std::move(keys));
        }
    }
}

} // namespace

FullReAnalyzer::FullReAnalyzer(Data::ExperimentDataSet* data_set, QObject* parent)
    : QObject(parent), m_data_set(data_set), m_results(data_set->chamberCount())
{
}

FullReAnalyzer::~FullReAnalyzer() = default;

void FullReAnalyzer::setConfig(const LibOrvid::Analysis::Config& config)
{
    m_config = config;
}

void FullReAnalyzer::deleteAnalyzers()
{
    // Entries of finished chambers are null, and deleting null does nothing.
    for (ReAnalyzer* analyzer : m_analyzers) {
        delete analyzer;
    }
    m_analyzers.clear();
}

ReAnalyzer* FullReAnalyzer::makeAnalyzer(std::size_t chamber)
{
    auto* analyzer = new ReAnalyzer(m_data_set, chamber, this);
    analyzer->setConfig(m_config);
    const int index = LibUtils::narrow<int>(chamber);
    connect(analyzer, &ReAnalyzer::newStep, this, &FullReAnalyzer::onAnalyzerNewStep);
    // The done signal is bound to the chamber's index here, because the handler needs it to find
    // both the analyzer and the result slot.
    connect(analyzer, &ReAnalyzer::done, this, [this, index] { onAnalyzerDone(index); });
    connect(analyzer, &ReAnalyzer::error, this, &FullReAnalyzer::onAnalyzerError);
    connect(analyzer, &ReAnalyzer::starting, this,
            [this, name = analyzer->chamberName()] { emit analyserStarting(name); });
    return analyzer;
}

void FullReAnalyzer::start(bool parallel)
{
    m_start_time.start();
    deleteAnalyzers();
    m_failed = false;
    m_next_chamber = 0;
    const std::size_t count = m_data_set->chamberCount();
    // The result slots were sized in the constructor, so the data set must still have the same
    // number of chambers.
    VEXOR_EXPECTS(count == m_results.size());
    if (count == 0) {
        emit error(tr("No chamber to re-analyse"));
        return;
    }
    if (const auto cause = LibOrvid::Analysis::whyUnusableForAnalysis(m_config)) {
        emit error(QString::fromStdWString(*cause));
        return;
    }
    // The network's sessions are not shared between chambers running at once.
    m_parallel = parallel && !m_config.m_identification_neural_network;
    // This many chambers are started at first and each finished one starts at most one more, so
    // the number running stays within the bound. With 10 chambers and a bound of 4, four start now
    // and six follow one by one.
    m_concurrent = m_parallel ? std::min(count, machineConcurrentAnalysisBound()) : 1;
    LibUtils::log(L"Re-analysis of " + std::to_wstring(count) + L" chambers, " + std::to_wstring(m_concurrent) +
                      L" at once",
                  LibUtils::Info);
    for (std::size_t chamber = 0; chamber < m_data_set->chamberCount(); ++chamber) {
        m_analyzers.append(makeAnalyzer(chamber));
    }
    if (m_parallel) {
        for (std::size_t started = 0; started < m_concurrent; ++started) {
            // As m_concurrent does not exceed the chamber count, false here means that a start
            // failed or an error was reported; the run then ends without the starting signal.
            if (!startNextChamber()) {
                return;
            }
        }
        emit starting();
    } else {
        // In sequence, starting is emitted before the first chamber begins; in parallel, only
        // after the whole first batch has started.
        emit starting();
        startNextChamber();
    }
}

bool FullReAnalyzer::startNextChamber()
{
    if (m_failed || m_next_chamber >= static_cast<std::size_t>(m_analyzers.size())) {
        return false;
    }
    // The counter moves on before start runs, so a chamber is not started twice even if its start
    // fails.
    return m_analyzers[LibUtils::narrow<int>(m_next_chamber++)]->start();
}

void FullReAnalyzer::onAnalyzerError(const QString& message)
{
    // Set before the signal goes out, so that a queued startNextChamber finds it and starts
    // nothing.
    m_failed = true;
    emit error(message);
}

void FullReAnalyzer::onAnalyzerNewStep(double /*percentage*/, QString /*message*/)
{
    // With 4 chambers each step adds 1/6/4, that is 1/24, whichever chamber it comes from.
    m_progress += 1.0 / analysisStepCount / static_cast<double>(m_analyzers.size());
    emit stepProgress(m_progress);
}

void FullReAnalyzer::onAnalyzerDone(int index)
{
    VEXOR_EXPECTS(index >= 0 && static_cast<std::size_t>(index) < m_results.size());
    ++m_done_count;
    ReAnalyzer* analyzer = m_analyzers[index];
    // The chamber is built while the analyzer still holds its images and details, since the
    // analyzer is given up for deletion right after.
    m_results[static_cast<std::size_t>(index)] = std::make_unique<Data::Chamber>(
        analyzer->buildChamber(analyzer->archivePath().toStdWString(), analyzer->images(), analyzer->chamberQuality(),
                               analyzer->experimentDetails()));
    analyzer->deleteLater();
    // The slot is cleared but kept: the list's size remains the chamber count used for progress
    // and completion, and deleteAnalyzers will not delete this analyzer a second time.
    m_analyzers[index] = nullptr;
    if (m_done_count == static_cast<std::size_t>(m_analyzers.size())) {
        LibUtils::log(L"done in " + std::to_wstring(m_start_time.elapsed()) + L"ms", LibUtils::Debug);
        emit done();
        return;
    }
    // Queued behind the deletion of the finished analyzer, so that its images and droplets are
    // freed before the next chamber's are read.
    QMetaObject::invokeMethod(this, [this] { startNextChamber(); }, Qt::QueuedConnection);
}

Data::Experiment FullReAnalyzer::buildExperiment()
{
    const auto& loaded = m_data_set->experiment();
    auto experiment = loaded.copyWithoutChambers();
    experiment.setConfig(m_config);
    for (auto& chamber : m_results) {
        // Requires that every chamber has finished; a failed or unfinished run leaves an empty
        // slot.
        VEXOR_EXPECTS(chamber != nullptr);
        experiment.addChamber(std::move(*chamber));
    }
    experiment.copyZoningFrom(loaded);
    // Must follow the adding of the chambers, as it matches them by full id.
    carryOverPositionsAndPoolings(loaded, experiment);
    experiment.setRecordUid(loaded.recordUid());
    // The chambers were moved out above, so the emptied slots are dropped and the results serve
    // for one call.
    m_results.clear();
    deleteAnalyzers();
    return experiment;
}

} // namespace Vostra::LibOrvidQt
