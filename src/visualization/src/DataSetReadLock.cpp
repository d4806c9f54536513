/*
 * Tries once, without waiting, to take a data set's read lock, and gives it back at destruction if
 * that try succeeded.
 */
#include "visualization/DataSetReadLock.h"

#include "liborvidgui/data/DataSetAccess.h"
#include "libutils/Contract.h"

#include <QReadWriteLock>

namespace Vostra::Gui::Visualization {

DataSetReadLock::DataSetReadLock(LibOrvidQt::Data::ExperimentDataSet* dataSet)
    : m_lock(dataSet != nullptr ? LibOrvidQt::Data::dataSetLock(dataSet) : nullptr),
      m_locked(m_lock != nullptr && m_lock->tryLockForRead())
{
    // Runs after the member initialisers, which therefore test for null themselves.
    VEXOR_EXPECTS(dataSet != nullptr);
}

DataSetReadLock::~DataSetReadLock()
{
    if (m_locked) {
        m_lock->unlock();
    }
}

} // namespace Vostra::Gui::Visualization
