#pragma once
// The open experiment as the whole application shares it: read by every screen, edited
// through these operations, each change announced by a signal.

#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/dataset/DropletModelSet.h"
#include "liborvidqt/dataset/ExperimentFileWriter.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QString>

#include <boost/signals2/connection.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

// Lock: setExperiment, addExperiment, loadAnalysis, setCompensation, setExlusionPolygons,
// removeCurrentSelection, applyTemporaryZoning, resetZoning, setThresholdsAndReconnect,
// changeTemporaryThreshold, setTemporaryValuesLockedTogether, resetTemporaryZoning,
// addPolygonZone, setTemporaryPolygon, removeTemporaryPolygonZone, addPopulation, addPopulations, replacePopulation, removePopulation, onPopulationUpdated and
// setPlotSets take it, as writers (DropletData::WriteLock); they release it before they emit,
// so that receivers may try the read lock. So do save and saveAs, from their audit
// entry to the committed file, and every change of the electronic records: addAuditTrailEntry
// from any thread and each edit that records its own entry, the table's edits (editTable)
// included, so that entries follow each other in the order of their edits. Readers elsewhere
// only try the read lock and skip their work when it is taken. The statistics and the
// processed droplets are published whole (statistics(), pipelines().buffers()), so that such
// a reader keeps a consistent state whatever the editing thread does meanwhile.
//
// Every edit that makes the experiment modified announces it with experimentNameChanged, once,
// after the lock is released.
class ExperimentDataSet : public QObject, public DropletData {
    Q_OBJECT
public:
    explicit ExperimentDataSet(QObject* parent = nullptr);
    ~ExperimentDataSet() override;

    // Replaces the experiment file writer (tests record the writes instead).
    void setExperimentFileWriter(std::unique_ptr<ExperimentFileWriter> writer);
    // A check that setExperiment and setCompensation run once they have built everything they
    // can fail on, before they replace, record or announce anything (tests force a failure
    // there); none by default.
    void setInstallCheck(std::function<void()> check);

    // --- loading, merging, saving ---
    // RuntimeError naming the cause, the experiment held unchanged, for content the data model
    // cannot hold (checkHoldable); both check before they change anything. setExperiment
    // builds the new experiment's pipelines before it replaces anything: a failure there (a
    // compensation the droplets' values do not fit) leaves the data set, its records and its
    // connections as they were.
    void setExperiment(ExperimentContent&& content);
    // RuntimeError with the refusal's text, nothing changed, when the experiments differ in
    // scanner, chips, mix, share a chamber or differ in channels, or when the records refuse
    // the merge's audit entry; a merge that fails later is undone whole.
    void addExperiment(ExperimentContent&& content);
    // RuntimeError "Unable to load zva file, incoherent channels", nothing changed.
    void loadAnalysis(ZoningAndPopulations&& definition);
    void save();
    void saveAs(const QString& path);

    // --- zoning and populations ---
    void setThresholdsAndReconnect(const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels);
    // A threshold typed for the temporary zoning (nothing under polygon zoning); announced by
    // one zoningModified.
    void changeTemporaryThreshold(const ThresholdChange& change);
    // The scope chosen for the temporary zoning (Zoning::setValuesLockedTogether), and the
    // temporary zoning back to the current one, its pending changes dropped; each announced by
    // one zoningModified.
    void setTemporaryValuesLockedTogether(bool locked);
    void resetTemporaryZoning();
    // The temporary zoning must be polygon zoning (contract); boost::bad_get when the current
    // one is not.
    void addPolygonZone(std::size_t xChannel, std::size_t yChannel, const QPolygonF& polygon);
    // A polygon moved or a zone deleted in the temporary zoning (Polygons::setPolygon,
    // Polygons::removeZone), announced by one zoningModified; the temporary zoning must be
    // polygon zoning (contract): boost::bad_get when it is not.
    void setTemporaryPolygon(std::size_t zone, std::size_t chamber, const QPolygonF& polygon,
                             const Zoning::ChannelPair& pair);
    void removeTemporaryPolygonZone(std::size_t zone);
    // An empty population at the end; announced as added.
    Population::Index addPopulation();
    // The populations at the end, written whole in one edit: a reader never sees one of them
    // empty or half written. Announced as added, each in turn, then as updated, each in turn,
    // as addPopulation followed by onPopulationUpdated announces one.
    Population::Index addPopulation(Population::Population population);
    std::vector<Population::Index> addPopulations(std::vector<Population::Population> populations);
    // The population's content replaced whole and its statistics recomputed in one edit,
    // announced as onPopulationUpdated announces; std::out_of_range past the end, nothing
    // changed or announced.
    void replacePopulation(Population::Index index, Population::Population population);
    void removePopulation(Population::Index population);

    // Stores the plot sets given (Experiment::updatePlotSets); with any given, the experiment
    // is modified and the name announced.
    void setPlotSets(boost::optional<std::vector<HistogramPage>> histogramSets,
                     boost::optional<std::vector<Dotplot1DPage>> dotplot1DSets,
                     boost::optional<std::vector<Dotplot2DPage>> dotplot2DSets);

    // --- poolings, compensation, records ---
    // Each records its audit entry before it changes anything, and changes nothing when the
    // records refuse the entry (RuntimeError with the records' cause); the same holds for
    // setCompensation, setExlusionPolygons, addExperiment, save and saveAs.
    void createPooling(std::vector<LibOrvid::Index> chambers);
    void deletePooling(PoolingIndex pooling);
    void setCompensationName(const std::wstring& name);
    // From any thread; the caller must not hold the lock.
    void addAuditTrailEntry(const std::wstring& text);
    // One edit of the experiment table: `edit` checks, records its audit entry and changes the
    // experiment under the write lock, and answers whether it changed anything; a change marks
    // the experiment modified, announced once the lock is released. Set off on the thread of a
    // writer of this data set that holds the lock (rows that go make the table renumber the
    // positions left), it runs under that writer's lock and leaves the announcing to it.
    void editTable(const std::function<bool()>& edit);

    void connectZonings();
    void emitAxisUpdated();

    std::vector<LibOrvid::Index> chambersOf(const QList<ExperimentMvc::SortedIndex>& rows) const;
    ExperimentMvc::SortedIndex sortedIndexOf(const LibOrvid::Index& chamber) const;
    std::vector<LibOrvid::Index> selectedChambers() const { return chambersOf(m_selection); }
    const QList<ExperimentMvc::SortedIndex>& currentSelection() const { return m_selection; }
    DropletModelSet& models() { return *m_models; }
    PopulationModel* populationModel() const { return m_models->populationModel(); }
    ZoneModel* zoneModel() const { return m_models->zoneModel(); }
    ExperimentMvc::DataFilterModel* dataFilterModel() const { return m_models->dataFilterModel(); }
    ExperimentMvc::ChamberNameFilterModel* chamberNameFilterModel() const { return m_models->chamberNameFilterModel(); }
    ExperimentMvc::ResultsFilterModel* resultsFilterModel() const { return m_models->resultsFilterModel(); }

signals:
    void experimentNameChanged(QString name);
    void compensationApplied(bool is_applied);
    void experimentLoadedOrAdded();
    void axisUpdated(QList<Vostra::LibOrvidQt::AxisParameter> parameters);
    void populationsChanged();
    void clearSelection();
    void zoningModified();
    void zoningApplied();
    void signatureChanged(bool is_signed);

public slots:
    void onChamberSelectionChanged(QList<Vostra::LibOrvidQt::ExperimentMvc::SortedIndex> indexes);
    void removeCurrentSelection();
    void setModified(bool modified);
    void setModified();
    void setFluorophoreId(int channel_id, QString fluorophore_id);
    void setTargetId(int channel_id, QString target_id);
    void setComment(QString comment);
    // Computes the new thresholds (with reset_thresholds) and builds the pipelines with the
    // matrix before its audit entry: a failure of either leaves the data set, its records, its
    // zoning and its connections as they were.
    void setCompensation(Vostra::LibOrvid::CompensationWithName compensation, bool reset_thresholds);
    void setCompensation(Vostra::LibOrvid::CompensationWithName compensation);
    void setExlusionPolygons(Vostra::LibOrvid::Index chamber_index, Vostra::LibUtils::PolygonContainer_t polygons);
    void triggerExperimentLoadedOrAdded();
    void updateSorting();
    void onPopulationUpdated(Vostra::LibOrvidQt::Population::Index population_index);
    void applyTemporaryZoning();
    void resetZoning(Vostra::LibOrvidQt::Zoning::Zoning zoning);

private:
    void runInstallCheck() const;
    void disconnectZonings();
    void markModified();
    // `edit` under the write lock, then `announce` once it is released. Set off on the thread
    // of a writer of this data set that holds the lock, `edit` runs under that writer's lock
    // and the announcing is left to it.
    void writeThenAnnounce(const std::function<void()>& edit, const std::function<void()>& announce);
    // An edit of the zonings under the write lock: their change notices wait for the lock's
    // release and go out as one zoningModified (also when `edit` throws).
    void editZonings(const std::function<void()>& edit);
    // Without signals, under the write lock (contract); returns how many populations lost
    // their last zone and went.
    std::size_t applyTemporaryZoningQuietly();
    void emitZoningApplied(std::size_t removedPopulations);
    // Without signals, under the write lock (contract); the statistics follow.
    Population::Index appendPopulationQuietly(Population::Population population);
    void recomputePopulationQuietly(Population::Index population);
    // Without signals; the statistics follow.
    void removePopulationQuietly(Population::Index population);
    // What follows the lock's release after a population was appended, after one was updated.
    void announcePopulationAdded(Population::Index population);
    void announcePopulationUpdated(Population::Index population);
    void checkMergeable(const Experiment& added) const;
    // What a merge restores when it fails after its audit entry.
    struct MergeStart {
        std::size_t chamberCount;
        boost::optional<LibElectronicRecords::RegulatoryData> records;
        bool wasModified;
        // Rows announced as inserted rather than the table reset.
        bool insertsRows;
    };
    // Back to the state before the merge: no chamber added, the table's notices closed, the
    // pipelines' updates on and the statistics of the chambers left.
    void undoMerge(const MergeStart& start);
    std::wstring chamberListText(const std::vector<LibOrvid::Index>& chambers) const;
    // The table reset with its positions renumbered, without the renumbering's announcements.
    void resetModelsRenumbering();

    DropletModelSet* m_models;
    QList<ExperimentMvc::SortedIndex> m_selection;
    boost::signals2::connection m_temporary_zoning_connection;
    boost::signals2::connection m_current_zoning_connection;
    std::function<void()> m_install_check;
    std::unique_ptr<ExperimentFileWriter> m_writer;
};

// Through a holder of the data set.
QString chamberDisplayName(ExperimentDataSet* const& holder, const LibOrvid::Index& chamber);
// The displayed name without any "*".
QString plainExperimentNameOf(ExperimentDataSet* const& holder);
const LibOrvid::Analysis::ChamberQuality& qualityCriteriaOf(ExperimentDataSet* const& holder,
                                                            const LibOrvid::Index& chamber);

} // namespace Vostra::LibOrvidQt::Data
