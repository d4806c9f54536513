#pragma once
// Whether the temporary zoning of a data set changes under the write lock: at each of its
// change notices another thread tries the read lock, as a plot redrawing on a pool thread does,
// and is kept out while a writer holds the lock.

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <boost/signals2/connection.hpp>

namespace Vostra::TestSupport {

class TemporaryZoningWriteProbe {
public:
    // Watches the temporary zoning the data set holds now (contract: no zoning replaces it
    // while the probe lives).
    explicit TemporaryZoningWriteProbe(LibOrvidQt::Data::ExperimentDataSet& dataSet);
    ~TemporaryZoningWriteProbe();
    TemporaryZoningWriteProbe(const TemporaryZoningWriteProbe&) = delete;
    TemporaryZoningWriteProbe& operator=(const TemporaryZoningWriteProbe&) = delete;

    int changes() const { return m_changes; }
    // Changes at which the other thread took the read lock: made without the write lock.
    int unlockedChanges() const { return m_unlocked_changes; }

private:
    boost::signals2::connection m_connection;
    int m_changes = 0;
    int m_unlocked_changes = 0;
};

} // namespace Vostra::TestSupport
