/*
 * Lets callers obtain uids and register or check checksums through one asynchronous interface,
 * implemented by both the research-mode service and the Data Service client.
 */
#pragma once

#include "libelectronicrecords/ServiceTasks.h"

#include <boost/noncopyable.hpp>

#include <string>

namespace Vostra::LibElectronicRecords {

// Record uids and checksums of saved experiment files.
class IFileService : boost::noncopyable {
public:
    virtual ~IFileService() = default;

    virtual ServiceTask<std::wstring> new_uid() = 0;
    virtual ServiceTask<void> updateChecksum(const std::wstring& uid, const std::wstring& checksum) = 0;
    // The task carries no value, so a rejected checksum can reach the caller only as the task's
    // GenericError.
    virtual ServiceTask<void> checkThatChecksumIsValid(const std::wstring& uid, const std::wstring& checksum) = 0;
};

} // namespace Vostra::LibElectronicRecords
