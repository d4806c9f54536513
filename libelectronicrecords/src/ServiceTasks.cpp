/*
 * Wraps an immediate outcome as a service task, so callers can chain it like a real operation.
 */
#include "libelectronicrecords/ServiceTasks.h"

namespace Vostra::LibElectronicRecords {

ServiceTask<void> ok()
{
    return ServiceTask<void>(pplx::create_task([] {}));
}

ServiceTask<void> error(GenericError failure)
{
    return ServiceTask<void>(tl::unexpected<GenericError>(std::move(failure)));
}

} // namespace Vostra::LibElectronicRecords
