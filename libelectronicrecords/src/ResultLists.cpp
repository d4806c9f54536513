/*
 * Folds a list of errors into one, joining the texts with " && ". The list must not be empty.
 */
#include "libelectronicrecords/ResultLists.h"

#include "libutils/Contract.h"

namespace Vostra::LibElectronicRecords {

namespace {
const std::wstring separator = L" && ";
}

std::wstring joinErrors(const std::vector<std::wstring>& errors)
{
    VEXOR_EXPECTS(!errors.empty());
    std::wstring joined;
    for (const auto& error : errors) {
        // Empty texts at the front leave no separator behind: "", "a", "b" gives "a && b".
        if (joined.empty()) {
            joined = error;
        } else {
            joined += separator + error;
        }
    }
    return joined;
}

GenericError joinErrors(const std::vector<GenericError>& errors)
{
    VEXOR_EXPECTS(!errors.empty());
    GenericError joined = errors.front();
    for (auto error = errors.begin() + 1; error != errors.end(); ++error) {
        if (joined.message.empty()) {
            // The whole error is replaced, so the code comes from the first error that has a
            // message, or from the last one when none has.
            joined = *error;
        } else {
            joined.message += separator + error->message;
        }
    }
    return joined;
}

} // namespace Vostra::LibElectronicRecords
