#pragma once
// The read lock that plots and views try before they read the shared data set: a writer
// holding the lock makes them skip their work instead of waiting.

#include "liborvidqt/dataset/ExperimentDataSet.h"

class QReadWriteLock;

namespace Vostra::Gui::Visualization {

class DataSetReadLock {
public:
    // Tries the read lock of `dataSet` (not null) once.
    explicit DataSetReadLock(LibOrvidQt::Data::ExperimentDataSet* dataSet);
    DataSetReadLock(const DataSetReadLock&) = delete;
    DataSetReadLock& operator=(const DataSetReadLock&) = delete;
    ~DataSetReadLock();

    // Whether the lock was granted.
    explicit operator bool() const { return m_locked; }

private:
    QReadWriteLock* m_lock;
    bool m_locked;
};

} // namespace Vostra::Gui::Visualization
