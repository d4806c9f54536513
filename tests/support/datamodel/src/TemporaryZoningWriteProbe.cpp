/*
 * Counts the changes of the temporary zoning and how many of them came while another thread could
 * get the data set's read lock.
 */
#include "datamodelsupport/TemporaryZoningWriteProbe.h"

#include <thread>

namespace Vostra::TestSupport {

TemporaryZoningWriteProbe::TemporaryZoningWriteProbe(LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    m_connection =
        LibOrvidQt::Zoning::connectChanged(dataSet.experiment().temporaryZoning(), [this, &dataSet] {
            bool unlocked = false;
            // The lock is tried from a second thread, since the changing thread may hold it
            // itself.
            std::thread reader([&dataSet, &unlocked] {
                unlocked = dataSet.lock().tryLockForRead();
                if (unlocked) {
                    dataSet.lock().unlock();
                }
            });
            reader.join();
            ++m_changes;
            m_unlocked_changes += unlocked ? 1 : 0;
        });
}

TemporaryZoningWriteProbe::~TemporaryZoningWriteProbe()
{
    // The callback uses this object's counters, so it must not outlive them.
    m_connection.disconnect();
}

} // namespace Vostra::TestSupport
