#pragma once
// What every experiment task of the central screen hands back to the GUI thread: which task
// it was, whether it succeeded, the text to show when it did not, and what the completion
// handling needs from it.

#include <QString>
#include <QStringList>

#include <boost/any.hpp>

#include <cstddef>

namespace Vostra::Gui {

// The task kinds, as stored in ConcurrentTaskResult::kind.
enum ExperimentTaskKind : int { OpenTask = 0, SaveTask = 1, AddTask = 2, CompensationTask = 3 };

// What adding an experiment reports.
struct AddResult {
    // The chamber count of the experiment that was added.
    std::size_t addedChamberCount = 0;
    // The compatibility warnings, in the order of the checks; empty when the experiment fits.
    QStringList warnings;
};

struct ConcurrentTaskResult {
    int kind = OpenTask;
    // 0 success, 1 failure.
    int status = 0;
    // The failure text; empty on success.
    QString text;
    // Empty, an AddResult for an add, a bool (from the I/O menu) for a compensation.
    boost::any payload;
};

} // namespace Vostra::Gui
