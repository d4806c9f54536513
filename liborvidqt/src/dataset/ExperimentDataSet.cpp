/*
 * Keeps one droplet experiment, its pipelines, population statistics and table models in step
 * while it is loaded, merged, edited and saved. Edits share the write lock: a typical one
 * announces the row or column change to the models, alters the experiment, recomputes statistics
 * with their signals blocked, and sends its signals once the lock is released. Methods ending in
 * Quietly do the locked half and send no signal of the data set themselves, so their callers owe
 * the announcement. Zoning edits also cut the two zoning connections first and restore them last,
 * which turns many change notices into one.
 */
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include "liborvidqt/compensation/CompensationJson.h"
#include "liborvidqt/data/HoldableContent.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "liborvidqt/pipeline/AutomaticThresholds.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <QSignalBlocker>

#include <gsl/narrow>

#include <algorithm>

namespace Vostra::LibOrvidQt::Data {

namespace {

// The experiment file through the safe saver.
class ZvrFileWriter : public ExperimentFileWriter {
public:
    void write(Experiment& experiment, const LibOrvid::CompensationWithName& compensation,
               const std::vector<LibUtils::PolygonContainer_t>& exclusionPolygons, const QString& path) override
    {
        IO::ZvrFileReadWrite::write(experiment, compensation, exclusionPolygons, path);
    }
};

// A save edits the experiment too (its entry, path, name, record uid and modified flag): it
// holds the write lock from its entry to the committed file, so that nothing is installed,
// merged or recorded while the file is written, and whoever waits for it waits without
// failing. A failed write takes the entry back. Gives the name to announce, taken under the
// lock: the experiment may be replaced as soon as it is released.
template <class Write>
QString saveUnderLock(DropletData& data, const std::wstring& entry, Write write)
{
    DropletData::WriteLock locker(data);
    Experiment& experiment = data.experiment();
    // The copy is taken before the entry is added, so that the catch block can put the records
    // back exactly as they were.
    const auto records = experiment.regulatoryData();
    experiment.addAuditTrailEntry(entry);
    try {
        write();
    } catch (...) {
        experiment.restoreRegulatoryData(records);
        throw;
    }
    // Cleared once the write has returned, and before the name is read, so the announced name
    // belongs to the saved state.
    experiment.setModified(false);
    return data.displayedExperimentName();
}

// Translates the message and throws it as a RuntimeError. The merge checks call it before the
// merge touches the experiment, so a refusal needs no undoing.
[[noreturn]] void refuseMerge(const char* text)
{
    throw LibUtils::RuntimeError(QObject::tr(text).toStdWString());
}

// Gives 0 for an experiment without chambers, which makes the shift computed by a merge 0 as well.
std::uint64_t largestChipPosition(const Experiment& experiment)
{
    std::uint64_t largest = 0;
    for (const auto& chamber : experiment.chambers()) {
        largest = std::max(largest, chamber->details().chipPositionNo);
    }
    return largest;
}

// The ids come in the iteration order of the channel samples. checkMergeable compares the list as
// a whole, so order and length count as well as content.
std::vector<std::size_t> channelIdsOf(const Chamber& chamber)
{
    std::vector<std::size_t> ids;
    for (const auto& entry : chamber.channelSamples()) {
        ids.push_back(entry.first);
    }
    return ids;
}

} // namespace

ExperimentDataSet::ExperimentDataSet(QObject* parent)
    : QObject(parent), m_models(nullptr), m_writer(std::make_unique<ZvrFileWriter>())
{
    // The computer and the model set have to exist before the connection between them is made
    // below. Both have this object as their QObject parent or owner, so the connections need no
    // removal by hand.
    m_statistics_computer = new PopulationStatisticsComputer(this, this);
    m_models = new DropletModelSet(this);
    connect(this, &ExperimentDataSet::zoningApplied, this, [this] {
        // Applying a zoning resets the zone model already while the lock is held. This is a second
        // look after the signal, and a model whose row count already matches is left alone so that
        // its views are not reset twice.
        if (gsl::narrow<int>(Zoning::zoneCount(m_experiment->zoning())) != zoneModel()->rowCount()) {
            zoneModel()->reset();
        }
    });
    connect(m_statistics_computer, &PopulationStatisticsComputer::populationUpdated, m_models,
            &DropletModelSet::onPopulationStatisticsUpdated);
}

ExperimentDataSet::~ExperimentDataSet()
{
    // The zonings die with the experiment; their connections go with them.
    m_temporary_zoning_connection.disconnect();
    m_current_zoning_connection.disconnect();
}

void ExperimentDataSet::setExperimentFileWriter(std::unique_ptr<ExperimentFileWriter> writer)
{
    // Saving dereferences the writer without a test, so null is refused here rather than at the
    // next save.
    VEXOR_EXPECTS(writer != nullptr);
    m_writer = std::move(writer);
}

// --- loading, merging, saving ---

void ExperimentDataSet::setInstallCheck(std::function<void()> check)
{
    m_install_check = std::move(check);
}

// An unset check is skipped. Callers run it after the costly preparation and before the first
// change: a check that throws therefore abandons the installation with the experiment and its
// pipelines as they were.
void ExperimentDataSet::runInstallCheck() const
{
    if (m_install_check) {
        m_install_check();
    }
}

void ExperimentDataSet::setExperiment(ExperimentContent&& content)
{
    checkHoldable(content.experiment);
    // Built beside the data set, which a failure leaves as it was.
    auto prepared = prepareExperiment(std::move(content));
    runInstallCheck();
    {
        WriteLock locker(*this);
        // recomputeAll runs under the lock, where its notices must not reach the views. They are
        // blocked here and sent together by announceAll after the lock is gone.
        const QSignalBlocker quietStatistics(m_statistics_computer);
        disconnectZonings();
        populationModel()->beginReset();
        // The selection is kept as sorted rows of the table, not as chambers. Left in place, the
        // same rows would point at chambers of the new experiment.
        m_selection.clear();
        installExperiment(std::move(prepared));
        m_statistics_computer->recomputeAll();
        m_models->resetModels(false);
        populationModel()->endReset();
    }
    m_statistics_computer->announceAll();
    emit experimentNameChanged(displayedExperimentName());
    emit signatureChanged(m_experiment->isSigned());
    emit compensationApplied(isCompensationApplied());
    emit populationsChanged();
    emitAxisUpdated();
    // Comes last because the old connections belonged to the zonings of the replaced experiment,
    // and because connecting also emits zoningModified, whose receivers should find everything
    // else installed and announced.
    connectZonings();
}

// Only reads, and reports the first mismatch it meets by throwing. It is called under the write
// lock, so the experiment that was checked is the one merged into.
void ExperimentDataSet::checkMergeable(const Experiment& added) const
{
    if (!m_experiment->hasSameResolution(added)) {
        refuseMerge("Cannot add an experiment from a different scanner.");
    }
    if (!m_experiment->hasSameChipType(added)) {
        refuseMerge("Cannot add an experiment with different chips.");
    }
    if (!m_experiment->hasSameDropDiameter(added)) {
        refuseMerge("Cannot add an experiment with a different mix.");
    }
    const auto channels = channelIds();
    for (const auto& chamber : added.chambers()) {
        if (m_experiment->hasChamber(chamber->fullId())) {
            refuseMerge("Cannot add an experiment with the same chip.");
        }
        // Both lists must be equal element by element: channels 0, 1 against 0, 1, 2 are refused,
        // since the merged chambers share one list of channels.
        if (channelIdsOf(*chamber) != channels) {
            refuseMerge("Cannot add an experiment with different channels.");
        }
    }
}

void ExperimentDataSet::addExperiment(ExperimentContent&& content)
{
    checkHoldable(content.experiment);
    {
        WriteLock locker(*this);
        const QSignalBlocker quietStatistics(m_statistics_computer);
        checkMergeable(content.experiment);
        // Holds all that undoMerge needs, so it is taken before auditMerge writes to the records.
        // Rows can be inserted only if the added experiment brings no poolings; with poolings the
        // table is reset as a whole, and undoMerge has to follow the same choice.
        const MergeStart start{m_experiment->chamberCount(), m_experiment->regulatoryData(), isModified(),
                               content.experiment.poolingCount() == 0};
        // A refused entry throws before anything changes.
        m_experiment->auditMerge(content.experiment);
        if (start.insertsRows) {
            m_models->beginInsertChambers(m_models->chamberRowCount(), content.experiment.chamberCount());
        }
        std::uint64_t shift = largestChipPosition(*m_experiment);
        // Rounds the shift up to a multiple of 3, so that an added chamber keeps its position
        // modulo 3. With a largest position of 7 the shift becomes 7 + 2 = 9 and position 1 moves
        // to 10; with 6 it stays 6 and position 1 moves to 7.
        shift += (3 - shift % 3) % 3;
        for (std::size_t number = 0; number < content.experiment.chamberCount(); ++number) {
            auto& chamber = content.experiment.chamber(LibOrvid::Index(number));
            chamber.setChipPositionNo(chamber.details().chipPositionNo + shift);
        }
        try {
            mergeExperiment(std::move(content));
            m_statistics_computer->recomputeAll();
        } catch (...) {
            // Still under the write lock, so no other writer meets a half merged experiment. The
            // insertion announced above is closed in there too, which is why the code after this
            // block is not reached on failure.
            undoMerge(start);
            throw;
        }
        if (start.insertsRows) {
            m_models->endInsertChambers();
        } else {
            m_models->resetModels(false);
        }
    }
    m_statistics_computer->announceAll();
    emit experimentNameChanged(displayedExperimentName());
    emitAxisUpdated();
}

// Takes a failed merge back to the state in start. The chambers go first, then the pipelines are
// rebuilt over those that remain, then the statistics are recomputed. Records and modified flag
// come last, so that none of the earlier steps can leave its own mark on them.
void ExperimentDataSet::undoMerge(const MergeStart& start)
{
    if (start.insertsRows) {
        // The announced rows are there (appending chambers fails only when memory runs out):
        // the table takes them and then lets them go, so that the views stay consistent.
        m_models->endInsertChambers();
        // May be 0 if the merge failed before appending. With 4 chambers at the start and 6 now, 2
        // were appended and rows for chambers 4 to 5 are removed.
        const std::size_t appended = m_experiment->chamberCount() - start.chamberCount;
        if (appended > 0) {
            m_models->beginRemoveChambers(LibOrvid::Index(start.chamberCount),
                                          LibOrvid::Index(start.chamberCount + appended - 1));
        }
        dropChambersFrom(start.chamberCount);
        if (appended > 0) {
            m_models->endRemoveChambers();
        }
    } else {
        dropChambersFrom(start.chamberCount);
        m_models->resetModels(false);
    }
    rebuildPipelines();
    m_statistics_computer->recomputeAll();
    m_experiment->restoreRegulatoryData(start.records);
    m_experiment->setModified(start.wasModified);
}

void ExperimentDataSet::loadAnalysis(ZoningAndPopulations&& definition)
{
    {
        WriteLock locker(*this);
        const QSignalBlocker quietStatistics(m_statistics_computer);
        disconnectZonings();
        populationModel()->beginReset();
        m_pipelines->disableUpdates();
        try {
            m_experiment->loadAnalysis(std::move(definition));
        } catch (...) {
            // Closes what was opened before the failing call: a begun reset left open would keep
            // the views waiting, and the pipelines would stay switched off.
            populationModel()->endReset();
            m_pipelines->enableUpdates();
            // The lock has to go before connectZonings, which emits zoningModified; otherwise its
            // receivers would run while this thread still holds it.
            locker.unlock();
            connectZonings();
            throw;
        }
        m_pipelines->setZoning(m_experiment->zoning());
        m_models->resetModels(false);
        m_statistics_computer->recomputeAll();
        populationModel()->endReset();
    }
    m_statistics_computer->announceAll();
    emit experimentNameChanged(displayedExperimentName());
    emit populationsChanged();
    connectZonings();
}

// The sort on position is enforced before the signals, so that receivers see the table in its
// final order.
void ExperimentDataSet::triggerExperimentLoadedOrAdded()
{
    m_models->onExperimentLoadedOrAdded();
    emit experimentLoadedOrAdded();
    emit populationsChanged();
}

void ExperimentDataSet::updateSorting()
{
    m_models->onExperimentLoadedOrAdded();
}

void ExperimentDataSet::save()
{
    LibUtils::log(L"Saving experiment", LibUtils::Info);
    // The file is written while the argument is evaluated, so the signal goes out after
    // saveUnderLock has released the lock, and not at all if the write throws.
    emit experimentNameChanged(
        saveUnderLock(*this, L"Saving experiment", [this] { writeExperimentFile(*m_writer); }));
}

void ExperimentDataSet::saveAs(const QString& path)
{
    LibUtils::log(L"Saving experiment As" + path.toStdWString(), LibUtils::Info);
    // The entry names the path that experimentFilePathFor derives from the chosen one, not the
    // chosen one itself. It is built before the lock is taken.
    const std::wstring entry = L"Saving experiment as : " + experimentFilePathFor(path).toStdWString();
    emit experimentNameChanged(saveUnderLock(*this, entry, [this, &path] { writeExperimentFileAs(*m_writer, path); }));
}

// --- zonings ---

void ExperimentDataSet::disconnectZonings()
{
    m_temporary_zoning_connection.disconnect();
    m_current_zoning_connection.disconnect();
}

void ExperimentDataSet::connectZonings()
{
    // Dropping the old connections first makes repeated calls harmless: without it each change
    // would be announced twice. The closing signal stands for whatever changed while the
    // connections were cut.
    disconnectZonings();
    const auto announce = [this] { emit zoningModified(); };
    m_temporary_zoning_connection = Zoning::connectChanged(m_experiment->temporaryZoning(), announce);
    m_current_zoning_connection = Zoning::connectChanged(m_experiment->zoning(), announce);
    emit zoningModified();
}

// Applies the temporary zoning and gives the number of populations that went with their last zone,
// which the caller passes to emitZoningApplied after releasing the lock. Undefined zones are
// dropped first, and the ids the populations hold are renumbered to match, because the zones
// behind a dropped one move down by one.
std::size_t ExperimentDataSet::applyTemporaryZoningQuietly()
{
    VEXOR_EXPECTS(holdsWriteLock());
    m_pipelines->disableUpdates();
    std::vector<std::size_t> undefined;
    // The pointer form of boost::get gives null for any other kind of zoning. The list of
    // undefined zones then stays empty and the loops over it do nothing.
    if (const auto* polygons = boost::get<Zoning::Polygons>(&m_experiment->temporaryZoning())) {
        for (const auto zone : polygons->zoneIds()) {
            if (!polygons->isZoneDefined(zone)) {
                undefined.push_back(zone);
            }
        }
    }
    // From the highest id to the lowest: erasing a zone moves only the ids above it, so the ids
    // still waiting in the list stay valid.
    std::sort(undefined.rbegin(), undefined.rend());

    // Only a population that loses its last zone here goes; one still being defined stays.
    std::vector<bool> hadZones;
    for (std::size_t p = 0; p < populationCount(); ++p) {
        const auto& population = m_experiment->population(Population::Index(p));
        hadZones.push_back(!population.zones.empty() || !population.negative_zones.empty());
    }
    for (const auto zone : undefined) {
        for (std::size_t p = 0; p < populationCount(); ++p) {
            auto& population = m_experiment->population(Population::Index(p));
            for (auto* zones : {&population.zones, &population.negative_zones}) {
                // Drops the id itself, then moves the higher ones down. With zones 1, 2, 4 and
                // undefined zones 3 and 1: zone 3 turns the list into 1, 2, 3, then zone 1 turns
                // it into 1, 2.
                zones->erase(std::remove(zones->begin(), zones->end(), zone), zones->end());
                for (auto& id : *zones) {
                    id -= id > zone ? 1 : 0;
                }
            }
        }
    }
    std::size_t removed = 0;
    // Runs from the last population to the first, since a removal moves those behind it. The
    // positions still to be visited, and with them the entries of hadZones, keep their meaning.
    for (std::size_t p = populationCount(); p-- > 0;) {
        const auto& population = m_experiment->population(Population::Index(p));
        if (hadZones[p] && population.zones.empty() && population.negative_zones.empty()) {
            removePopulationQuietly(Population::Index(p));
            ++removed;
        }
    }
    // The same descending order as for the populations above, so both sides go through the same
    // renumbering. It precedes the apply, so the undefined zones do not reach the current zoning.
    for (const auto zone : undefined) {
        Zoning::eraseZone(m_experiment->temporaryZoning(), zone);
    }
    m_experiment->applyTemporaryZoning();
    m_pipelines->setZoning(m_experiment->zoning());
    m_models->resetModels(false);
    {
        const QSignalBlocker quietStatistics(m_statistics_computer);
        // Follows the new zoning in the pipelines. The notices are held back here and sent by
        // emitZoningApplied.
        m_statistics_computer->recomputeAll();
    }
    m_experiment->setModified();
    return removed;
}

void ExperimentDataSet::emitZoningApplied(std::size_t removedPopulations)
{
    // One signal per removed population; none if the zoning took no population with it.
    for (std::size_t i = 0; i < removedPopulations; ++i) {
        emit populationsChanged();
    }
    m_statistics_computer->announceAll();
    emit experimentNameChanged(displayedExperimentName());
    emit zoningApplied();
}

void ExperimentDataSet::applyTemporaryZoning()
{
    std::size_t removed = 0;
    // The current zoning takes the temporary one's values: its change notice waits as well.
    editZonings([this, &removed] { removed = applyTemporaryZoningQuietly(); });
    emitZoningApplied(removed);
}

void ExperimentDataSet::resetZoning(Zoning::Zoning zoning)
{
    disconnectZonings();
    std::size_t removed = 0;
    {
        WriteLock locker(*this);
        // The populations refer to zones of the zoning about to be replaced, so all of them go
        // first. The last goes first, which keeps the remaining indexes valid.
        for (std::size_t p = populationCount(); p-- > 0;) {
            removePopulationQuietly(Population::Index(p));
            ++removed;
        }
        m_experiment->resetZoning(std::move(zoning));
        removed += applyTemporaryZoningQuietly();
    }
    emitZoningApplied(removed);
    connectZonings();
}

void ExperimentDataSet::setThresholdsAndReconnect(const LibOrvid::Compensation& compensation,
                                                  const std::vector<std::size_t>& channels)
{
    disconnectZonings();
    std::size_t removed = 0;
    {
        WriteLock locker(*this);
        // The pipelines can serve as a shortcut only if they are up to date, cover every chamber
        // and use the same matrix. If one of these fails, the experiment computes the thresholds
        // itself from the given matrix and the exclusion polygons.
        if (m_pipelines->updatesEnabled() && m_pipelines->chamberCount() == m_experiment->chamberCount() &&
            compensation == m_pipelines->compensation().compensation) {
            // The pipelines hold the kept droplets compensated with this very matrix.
            m_experiment->setAutomaticThresholds(channels, computeAutomaticThresholds(*m_pipelines, channels));
        } else {
            m_experiment->computeThresholds(compensation, channels, exclusionPolygonLists());
        }
        removed = applyTemporaryZoningQuietly();
    }
    emitZoningApplied(removed);
    connectZonings();
}

// Runs an edit of the zonings with their notices cut, so that a change of many values reaches the
// views as the single zoningModified from connectZonings. That signal is sent after the lock is
// released.
void ExperimentDataSet::editZonings(const std::function<void()>& edit)
{
    if (holdsWriteLock()) {
        // Part of a writer's edit on this thread: the zonings' notices go as they come.
        edit();
        return;
    }
    disconnectZonings();
    try {
        WriteLock locker(*this);
        edit();
    } catch (...) {
        // The lock was released when the try block was left. The connections must come back even
        // after a failure, or later zoning changes would go unnoticed.
        connectZonings();
        throw;
    }
    connectZonings();
}

// Changes the temporary zoning alone. The pipelines and the table are not given the new value
// until the temporary zoning is applied.
void ExperimentDataSet::changeTemporaryThreshold(const ThresholdChange& change)
{
    editZonings([this, &change] { Zoning::applyThresholdChange(m_experiment->temporaryZoning(), change); });
}

void ExperimentDataSet::setTemporaryValuesLockedTogether(bool locked)
{
    editZonings([this, locked] { Zoning::setValuesLockedTogether(m_experiment->temporaryZoning(), locked); });
}

void ExperimentDataSet::resetTemporaryZoning()
{
    editZonings([this] { m_experiment->resetTemporaryZoning(); });
}

void ExperimentDataSet::addPolygonZone(std::size_t xChannel, std::size_t yChannel, const QPolygonF& polygon)
{
    editZonings([&] {
        auto* temporary = boost::get<Zoning::Polygons>(&m_experiment->temporaryZoning());
        VEXOR_EXPECTS(temporary != nullptr);
        // The reference form throws boost::bad_get if the current zoning holds no polygons. Both
        // zonings are looked up before either gets the zone, so such a failure cannot leave them
        // with different numbers of zones.
        auto& current = boost::get<Zoning::Polygons>(m_experiment->zoning());
        // The new zone is in force at once; the temporary zoning's other changes (a removed
        // zone among them) stay pending, so that the current zoning never holds an undefined
        // zone. Both zonings hold as many entries (undefined ones leave both at an apply): the
        // zone gets the same id in each.
        const std::size_t added = temporary->addZone(xChannel, yChannel, polygon);
        const std::size_t inForce = current.addZone(xChannel, yChannel, polygon);
        VEXOR_ENSURES(inForce == added);
        m_pipelines->setZoning(current);
        m_models->resetModels(false);
    });
}

void ExperimentDataSet::setTemporaryPolygon(std::size_t zone, std::size_t chamber, const QPolygonF& polygon,
                                             const Zoning::ChannelPair& pair)
{
    // If the temporary zoning holds no polygons, boost::get throws boost::bad_get; editZonings
    // then reconnects the zonings and passes the exception on.
    editZonings([&] {
        boost::get<Zoning::Polygons>(m_experiment->temporaryZoning()).setPolygon(zone, chamber, polygon, pair);
    });
}

// The other zones keep their ids for now. The renumbering, in the zoning and in the populations,
// waits until the temporary zoning is applied.
void ExperimentDataSet::removeTemporaryPolygonZone(std::size_t zone)
{
    editZonings([this, zone] { boost::get<Zoning::Polygons>(m_experiment->temporaryZoning()).removeZone(zone); });
}

// --- populations ---

Population::Index ExperimentDataSet::appendPopulationQuietly(Population::Population population)
{
    VEXOR_EXPECTS(holdsWriteLock());
    // The new columns are announced before the experiment grows and closed after its statistics
    // exist, so that views reading them at endAddPopulation find both the population and its
    // numbers.
    m_models->beginAddPopulation();
    const auto added = m_experiment->addPopulation();
    // The whole population is put in place before the computer adds its statistics, so these are
    // worked out for its real zones and not for the empty population just created.
    m_experiment->population(added) = std::move(population);
    {
        const QSignalBlocker quietStatistics(m_statistics_computer);
        m_statistics_computer->addPopulation();
    }
    m_models->endAddPopulation();
    m_experiment->setModified();
    return added;
}

void ExperimentDataSet::recomputePopulationQuietly(Population::Index population)
{
    VEXOR_EXPECTS(holdsWriteLock());
    const QSignalBlocker quietStatistics(m_statistics_computer);
    m_statistics_computer->recomputePopulation(population);
    m_experiment->setModified();
}

void ExperimentDataSet::announcePopulationAdded(Population::Index population)
{
    m_statistics_computer->announce(population);
    emit experimentNameChanged(displayedExperimentName());
    emit populationsChanged();
}

// Unlike the notice of an added population, this one also tells the population model, whose row
// for it exists already but shows old content.
void ExperimentDataSet::announcePopulationUpdated(Population::Index population)
{
    m_statistics_computer->announce(population);
    emit experimentNameChanged(displayedExperimentName());
    populationModel()->onPopulationUpdated(population);
    emit populationsChanged();
}

Population::Index ExperimentDataSet::addPopulation()
{
    // A placeholder that the edit overwrites. It is captured by reference so that the
    // announcement, which runs after the edit, names the population really added.
    Population::Index added(0);
    writeThenAnnounce([this, &added] { added = appendPopulationQuietly(Population::Population()); },
                      [this, &added] { announcePopulationAdded(added); });
    return added;
}

Population::Index ExperimentDataSet::addPopulation(Population::Population population)
{
    std::vector<Population::Population> one;
    one.push_back(std::move(population));
    // One population in gives one index out, so front() has an element to return.
    return addPopulations(std::move(one)).front();
}

std::vector<Population::Index> ExperimentDataSet::addPopulations(std::vector<Population::Population> populations)
{
    std::vector<Population::Index> added;
    writeThenAnnounce(
        [this, &populations, &added] {
            for (auto& population : populations) {
                added.push_back(appendPopulationQuietly(std::move(population)));
            }
        },
        [this, &added] {
            // Every population is in before the first announcement, so a receiver never sees part
            // of the batch. All additions are announced ahead of all updates.
            for (const auto population : added) {
                announcePopulationAdded(population);
            }
            for (const auto population : added) {
                announcePopulationUpdated(population);
            }
        });
    return added;
}

void ExperimentDataSet::replacePopulation(Population::Index index, Population::Population population)
{
    writeThenAnnounce(
        [this, index, &population] {
            m_experiment->population(index) = std::move(population);
            recomputePopulationQuietly(index);
        },
        [this, index] { announcePopulationUpdated(index); });
}

// The write lock is the caller's duty. Populations behind the removed one move down by one, so a
// caller that removes several works from the last to the first.
void ExperimentDataSet::removePopulationQuietly(Population::Index population)
{
    VEXOR_EXPECTS(population.position < populationCount());
    m_models->beginRemovePopulation(population);
    m_experiment->removePopulation(population);
    m_statistics_computer->removePopulation(population);
    m_models->endRemovePopulation();
    m_experiment->setModified();
}

void ExperimentDataSet::removePopulation(Population::Index population)
{
    writeThenAnnounce([this, population] { removePopulationQuietly(population); },
                      [this] {
                          emit experimentNameChanged(displayedExperimentName());
                          emit populationsChanged();
                      });
}

void ExperimentDataSet::onPopulationUpdated(Population::Index population_index)
{
    // The population itself has been changed already by whoever calls; what remains is to
    // recompute its statistics and announce them.
    writeThenAnnounce([this, population_index] { recomputePopulationQuietly(population_index); },
                      [this, population_index] { announcePopulationUpdated(population_index); });
}

// --- chambers, poolings, compensation, records ---

void ExperimentDataSet::onChamberSelectionChanged(QList<ExperimentMvc::SortedIndex> indexes)
{
    if (indexes != m_selection) {
        m_selection = std::move(indexes);
    }
}

// Records "Chambers have been removed:" and the chambers' list before any row goes: an entry
// the records refuse (RuntimeError with their cause) removes nothing.
void ExperimentDataSet::removeCurrentSelection()
{
    LibUtils::log(L"Removing current selection", LibUtils::Info);
    {
        WriteLock locker(*this);
        const auto chambers = m_models->chambersOf(m_selection);
        if (!chambers.empty()) {
            m_experiment->addAuditTrailEntry(L"Chambers have been removed:" + chamberListText(chambers));
        }
    }
    // Before any row goes; the views clear their selection without the lock.
    emit clearSelection();
    {
        // The table renumbers the positions of the rows left, each one an edit of its own.
        const QSignalBlocker announcedOnce(this);
        WriteLock locker(*this);
        // Looked up again, since the lock was released in between and the earlier list may no
        // longer hold.
        auto chambers = m_models->chambersOf(m_selection);
        // Highest chamber first, as chamberRemovalGroups requires: a removal then leaves the
        // numbers of the chambers still to go unchanged. Chambers 7, 6 and 3 outside any pooling
        // give the groups 7, 6 and 3, so a group's back is its lowest chamber and its front the
        // highest.
        std::sort(chambers.begin(), chambers.end(),
                  [](const auto& a, const auto& b) { return a.chamberNumber() > b.chamberNumber(); });
        // Removing chambers may change a pooling in the middle of a group. The model set puts off
        // a reset asked for during a removal until endRemoveChambers. The connection ends with
        // this block.
        const boost::signals2::scoped_connection poolingReset =
            m_experiment->connectPoolingChanged([this](PoolingIndex) { m_models->resetModels(false); });
        if (!chambers.empty()) {
            for (const auto& group : chamberRemovalGroups(*m_experiment, chambers)) {
                m_models->beginRemoveChambers(group.back(), group.front());
                removeChambers(group);
                m_statistics_computer->removeChambers(group);
                m_models->endRemoveChambers();
            }
        }
        m_selection.clear();
        m_experiment->setModified();
        // The final sort and renumbering run without the lock but with this object's signals still
        // blocked, so the many position edits end in the one name announcement below.
        locker.unlock();
        m_models->finishRemoval();
    }
    emit experimentNameChanged(displayedExperimentName());
    emitAxisUpdated();
}

// Each chamber goes on a line of its own behind a dash; an empty list gives an empty text. The ids
// are read from the experiment, so this has to run before the chambers are removed.
std::wstring ExperimentDataSet::chamberListText(const std::vector<LibOrvid::Index>& chambers) const
{
    std::wstring text;
    for (const auto& chamber : chambers) {
        text += L"\n-" + m_experiment->chamber(chamber).chamberId();
    }
    return text;
}

void ExperimentDataSet::createPooling(std::vector<LibOrvid::Index> chambers)
{
    {
        WriteLock locker(*this);
        // Comes before the pooling is made, so a refused entry creates nothing, and before the
        // list of chambers is moved away in the next statement.
        m_experiment->addAuditTrailEntry(L"New pooling has been created with chambers:" + chamberListText(chambers));
        m_experiment->createPooling(std::move(chambers));
    }
    resetModelsRenumbering();
    markModified();
}

void ExperimentDataSet::deletePooling(PoolingIndex pooling)
{
    VEXOR_EXPECTS(pooling < m_experiment->poolingCount());
    {
        WriteLock locker(*this);
        // The chambers are read from the pooling itself, so the entry must be written before the
        // pooling is removed.
        m_experiment->addAuditTrailEntry(L"Pooling has been deleted for chambers:" +
                                         chamberListText(m_experiment->poolings()[pooling]));
        m_experiment->removePooling(pooling);
    }
    resetModelsRenumbering();
    markModified();
}

void ExperimentDataSet::resetModelsRenumbering()
{
    // Each renumbered position is an edit of the table that announces itself; the edit that
    // asked for the renumbering announces them all at once.
    const QSignalBlocker announcedOnce(this);
    m_models->resetModels(true);
}

void ExperimentDataSet::setCompensation(LibOrvid::CompensationWithName compensation, bool reset_thresholds)
{
    std::size_t removedPopulations = 0;
    {
        WriteLock locker(*this);
        const QSignalBlocker quietStatistics(m_statistics_computer);
        // What can fail is built first, the data set untouched: the thresholds over the
        // droplets compensated anew, and the pipelines with the new matrix.
        const auto channels = channelIds();
        const auto polygons = exclusionPolygonLists();
        std::map<std::size_t, std::size_t> thresholds;
        if (reset_thresholds) {
            // Works on the experiment's droplets with the new matrix, because the pipelines in
            // force still hold them compensated with the old one.
            thresholds = computeAutomaticThresholds(*m_experiment, polygons, compensation.compensation, channels);
        }
        auto pipelines = buildPipelines(*m_experiment, polygons, compensation, m_experiment->zoning());
        runInstallCheck();
        // Under the lock already: the entry goes to the records directly.
        m_experiment->addAuditTrailEntry(L"Setting compensation matrix named: " + compensation.name + L"\nContent: " +
                                         LibUtils::utf8ToWide(LibOrvid::compensationToJson(compensation.compensation)));
        // Everything that could refuse is behind: the check has passed and the records have taken
        // the entry. Thresholds and statistics come after, as they have to match the new matrix.
        installPipelines(std::move(pipelines));
        if (reset_thresholds) {
            disconnectZonings();
            m_experiment->setAutomaticThresholds(channels, thresholds);
            // Recomputes the statistics as part of applying the zoning, which is why only the
            // other branch asks for it directly.
            removedPopulations = applyTemporaryZoningQuietly();
        } else {
            m_statistics_computer->recomputeAll();
        }
        m_experiment->setModified();
    }
    if (reset_thresholds) {
        // The name goes with the applied zoning.
        emitZoningApplied(removedPopulations);
        connectZonings();
    } else {
        m_statistics_computer->announceAll();
        emit experimentNameChanged(displayedExperimentName());
    }
    emit compensationApplied(isCompensationApplied());
    emitAxisUpdated();
}

void ExperimentDataSet::setCompensation(LibOrvid::CompensationWithName compensation)
{
    setCompensation(std::move(compensation), false);
}

void ExperimentDataSet::setCompensationName(const std::wstring& name)
{
    // An identity matrix counts as applied by its name alone: a rename to or from no name
    // changes what the name bars, the axis titles and the export's question show, and is
    // announced as a new compensation would be. Any other rename announces only the name.
    const bool wasApplied = isCompensationApplied();
    editTable([this, &name] {
        m_pipelines->setCompensationName(name);
        return true;
    });
    if (isCompensationApplied() != wasApplied) {
        emit compensationApplied(isCompensationApplied());
        emitAxisUpdated();
    }
}

void ExperimentDataSet::setExlusionPolygons(LibOrvid::Index chamber_index, LibUtils::PolygonContainer_t polygons)
{
    const auto position = chamber_index.chamberNumber();
    {
        WriteLock locker(*this);
        const QSignalBlocker quietStatistics(m_statistics_computer);
        const auto before = m_pipelines->removedDropletCount(position);
        // Counts what the new polygons would exclude without setting them. The entry can so state
        // both numbers, and be refused, before anything changes.
        const auto after = m_pipelines->excludedDropletCount(position, polygons);
        // Under the lock already: the entry goes to the records directly.
        m_experiment->addAuditTrailEntry(L"Drop exclusion performed on chamber index: " + std::to_wstring(position) +
                                         L". Number of excluded droplet before: " + std::to_wstring(before) +
                                         L" and after: " + std::to_wstring(after));
        m_pipelines->disableUpdates();
        // The given polygons replace the chamber's former ones; an empty list therefore lifts its
        // exclusion.
        m_pipelines->clearExclusionPolygons(position);
        for (const auto& polygon : polygons) {
            m_pipelines->addExclusionPolygon(position, polygon);
        }
        // Only this chamber's droplets change.
        m_pipelines->bufferModel().setEnabled(true);
        m_pipelines->bufferModel().updateChamber(position);
        // Holds the pipelines to the number already written into the records.
        VEXOR_ENSURES(m_pipelines->removedDropletCount(position) == after);
        m_experiment->setModified();
        m_statistics_computer->recomputeChambers({position});
    }
    emit experimentNameChanged(displayedExperimentName());
    m_statistics_computer->announceAll();
}

// The hand-edited details below are written under the write lock, as every other edit, so
// that a background save reading the experiment never sees them half written.
void ExperimentDataSet::setComment(QString comment)
{
    const auto text = comment.toStdWString();
    // An unchanged comment, or one for an experiment without chambers, must not mark the
    // experiment as modified.
    if (text == m_experiment->comment() || m_experiment->chamberCount() == 0) {
        return;
    }
    editTable([this, &text] {
        m_experiment->setComment(text);
        return true;
    });
}

void ExperimentDataSet::setFluorophoreId(int channel_id, QString fluorophore_id)
{
    editTable([this, channel_id, &fluorophore_id] {
        // gsl::narrow throws on a negative channel id. That happens before editTable sets the
        // modified flag, so the experiment stays as it was.
        m_experiment->setChannelFluorophoreId(gsl::narrow<std::size_t>(channel_id), fluorophore_id.toStdWString());
        return true;
    });
    emitAxisUpdated();
}

void ExperimentDataSet::setTargetId(int channel_id, QString target_id)
{
    editTable([this, channel_id, &target_id] {
        m_experiment->setChannelTargetId(gsl::narrow<std::size_t>(channel_id), target_id.toStdWString());
        return true;
    });
    emitAxisUpdated();
}

void ExperimentDataSet::setPlotSets(boost::optional<std::vector<HistogramPage>> histogramSets,
                                    boost::optional<std::vector<Dotplot1DPage>> dotplot1DSets,
                                    boost::optional<std::vector<Dotplot2DPage>> dotplot2DSets)
{
    // With no set given there is nothing to store, and going on would mark the experiment as
    // modified all the same.
    if (!histogramSets && !dotplot1DSets && !dotplot2DSets) {
        return;
    }
    editTable([&] {
        m_experiment->updatePlotSets(std::move(histogramSets), std::move(dotplot1DSets), std::move(dotplot2DSets));
        return true;
    });
}

void ExperimentDataSet::setModified(bool modified)
{
    m_experiment->setModified(modified);
    emit experimentNameChanged(displayedExperimentName());
}

void ExperimentDataSet::setModified()
{
    setModified(true);
}

void ExperimentDataSet::markModified()
{
    setModified(true);
}

// Entries come from any thread: each goes in under the write lock, so that they follow each
// other in the order of their calls. The caller must not hold the lock.
void ExperimentDataSet::addAuditTrailEntry(const std::wstring& text)
{
    WriteLock locker(*this);
    m_experiment->addAuditTrailEntry(text);
}

// Runs the edit under the lock and the announcement after it. If this thread holds the lock
// already, the announcement is left to the outer writer, and a throwing edit is not announced at
// all.
void ExperimentDataSet::writeThenAnnounce(const std::function<void()>& edit, const std::function<void()>& announce)
{
    if (holdsWriteLock()) {
        edit();
        return;
    }
    {
        WriteLock locker(*this);
        edit();
    }
    announce();
}

// The edit tells by its result whether it changed something: on false neither the modified flag
// nor the name signal follows. The name is read while the lock is still held, so it fits the state
// this edit left behind.
void ExperimentDataSet::editTable(const std::function<bool()>& edit)
{
    if (holdsWriteLock()) {
        // Set off by a writer of this data set on this thread: part of its edit, which
        // announces itself once it has released the lock.
        if (edit()) {
            m_experiment->setModified();
        }
        return;
    }
    QString name;
    {
        WriteLock locker(*this);
        if (!edit()) {
            return;
        }
        m_experiment->setModified();
        name = displayedExperimentName();
    }
    emit experimentNameChanged(name);
}

void ExperimentDataSet::emitAxisUpdated()
{
    emit axisUpdated(axisParameters());
}

std::vector<LibOrvid::Index> ExperimentDataSet::chambersOf(const QList<ExperimentMvc::SortedIndex>& rows) const
{
    return m_models->chambersOf(rows);
}

ExperimentMvc::SortedIndex ExperimentDataSet::sortedIndexOf(const LibOrvid::Index& chamber) const
{
    return m_models->sortedIndexOf(chamber);
}

QString chamberDisplayName(ExperimentDataSet* const& holder, const LibOrvid::Index& chamber)
{
    // The bound comes from the pipelines, which are expected to cover the same chambers as the
    // experiment the name is read from.
    VEXOR_EXPECTS(chamber.chamberNumber() < holder->pipelines().chamberCount());
    return QString::fromStdWString(holder->experiment().chamber(chamber).displayName());
}

QString plainExperimentNameOf(ExperimentDataSet* const& holder)
{
    // Takes out every asterisk, wherever it stands in the displayed name.
    return holder->displayedExperimentName().remove(QLatin1Char('*'));
}

const LibOrvid::Analysis::ChamberQuality& qualityCriteriaOf(ExperimentDataSet* const& holder,
                                                            const LibOrvid::Index& chamber)
{
    return holder->qualityCriteria(chamber);
}

} // namespace Vostra::LibOrvidQt::Data
