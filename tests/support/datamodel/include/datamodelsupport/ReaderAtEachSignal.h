#pragma once
// What a plot redrawing on a pool thread finds when a data set's signal sets it off: at every
// signal of the data set and of its population list, another thread tries the read lock, as
// such a reader does, and looks at the data set while it holds it.

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QMetaObject>

#include <functional>
#include <string>
#include <vector>

namespace Vostra::TestSupport {

class ReaderAtEachSignal {
public:
    // `look` runs on the other thread under the read lock and answers what it found wrong, or
    // an empty text.
    using Look = std::function<std::string(const LibOrvidQt::Data::ExperimentDataSet&)>;
    ReaderAtEachSignal(LibOrvidQt::Data::ExperimentDataSet& dataSet, Look look);
    ~ReaderAtEachSignal();
    ReaderAtEachSignal(const ReaderAtEachSignal&) = delete;
    ReaderAtEachSignal& operator=(const ReaderAtEachSignal&) = delete;

    // "signal: what was wrong", one per look that found something.
    const std::vector<std::string>& faults() const { return m_faults; }
    // Looks taken, and signals at which the lock was taken so that the reader skipped its look.
    int looks() const { return m_looks; }
    int skips() const { return m_skips; }

private:
    void read(const char* signal);

    LibOrvidQt::Data::ExperimentDataSet& m_data_set;
    Look m_look;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<std::string> m_faults;
    int m_looks = 0;
    int m_skips = 0;
};

// The populations' names, each a fault when null, as a population reads before its content
// was written.
std::string unnamedPopulations(const LibOrvidQt::Data::ExperimentDataSet& dataSet);

} // namespace Vostra::TestSupport
