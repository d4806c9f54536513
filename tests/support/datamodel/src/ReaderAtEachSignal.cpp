/*
 * Checks what another thread could see of a data set at the moment each of its signals is sent.
 * Every watched signal leads to read(), which starts a thread that tries the read lock and, if it
 * gets it, runs the given look. Looks, skips and faults are counted up for the test to check
 * afterwards.
 */
#include "datamodelsupport/ReaderAtEachSignal.h"

#include "liborvidqt/experimentmvc/DataFilterModel.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"

#include <thread>
#include <utility>

namespace Vostra::TestSupport {

using LibOrvidQt::Data::ExperimentDataSet;

ReaderAtEachSignal::ReaderAtEachSignal(ExperimentDataSet& dataSet, Look look)
    : m_data_set(dataSet), m_look(std::move(look))
{
    // Keeps only the pointer to the signal's name, so the name must outlive the connection, as the
    // string literals below do.
    const auto reader = [this](const char* signal) { return [this, signal] { read(signal); }; };
    auto* populations = dataSet.populationModel();
    // Connections without a receiver object call the lambda directly in the sending thread, so the
    // look happens while the signal is still being sent.
    m_connections = {
        QObject::connect(&dataSet, &ExperimentDataSet::experimentNameChanged, reader("experimentNameChanged")),
        QObject::connect(&dataSet, &ExperimentDataSet::populationsChanged, reader("populationsChanged")),
        QObject::connect(&dataSet, &ExperimentDataSet::zoningModified, reader("zoningModified")),
        QObject::connect(&dataSet, &ExperimentDataSet::zoningApplied, reader("zoningApplied")),
        QObject::connect(&dataSet, &ExperimentDataSet::axisUpdated, reader("axisUpdated")),
        QObject::connect(&dataSet, &ExperimentDataSet::experimentLoadedOrAdded, reader("experimentLoadedOrAdded")),
        QObject::connect(populations, &QAbstractItemModel::rowsInserted, reader("population rowsInserted")),
        QObject::connect(populations, &QAbstractItemModel::rowsRemoved, reader("population rowsRemoved")),
        QObject::connect(populations, &QAbstractItemModel::dataChanged, reader("population dataChanged")),
        QObject::connect(populations, &QAbstractItemModel::modelReset, reader("population modelReset")),
        QObject::connect(dataSet.dataFilterModel(), &QAbstractItemModel::dataChanged, reader("table dataChanged")),
    };
}

ReaderAtEachSignal::~ReaderAtEachSignal()
{
    for (const auto& connection : m_connections) {
        // The lambdas hold a pointer to this object, so no signal may reach them after it is gone.
        QObject::disconnect(connection);
    }
}

void ReaderAtEachSignal::read(const char* signal)
{
    bool looked = false;
    std::string fault;
    // A separate thread asks for the lock as an independent reader would, whatever the sending
    // thread holds.
    std::thread reader([this, &looked, &fault] {
        // A failed try means that readers are shut out at this signal; it counts as a skip, not as
        // a fault.
        if (!m_data_set.lock().tryLockForRead()) {
            return;
        }
        looked = true;
        fault = m_look(m_data_set);
        m_data_set.lock().unlock();
    });
    // The join ends all use of the two locals by the thread, so they can be read below without a
    // lock. The sender waits here, so a look must not wait for the sending thread.
    reader.join();
    ++(looked ? m_looks : m_skips);
    if (!fault.empty()) {
        m_faults.push_back(std::string(signal) + ": " + fault);
    }
}

std::string unnamedPopulations(const ExperimentDataSet& dataSet)
{
    std::string unnamed;
    for (std::size_t p = 0; p < dataSet.populationCount(); ++p) {
        // Tests for a null name, not an empty one: a QString set to "" passes. Populations 0 and 2
        // give "population 0 without its content, 2 without its content".
        if (dataSet.population(LibOrvidQt::Population::Index(p)).name.isNull()) {
            unnamed += (unnamed.empty() ? "population " : ", ") + std::to_string(p) + " without its content";
        }
    }
    return unnamed;
}

} // namespace Vostra::TestSupport
