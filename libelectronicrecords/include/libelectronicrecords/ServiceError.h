#pragma once

#include "libelectronicrecords/Permission.h"
#include "libutils/GenericError.h"

#include <cstdint>
#include <variant>

namespace Vostra::LibElectronicRecords {

// Classification of the failures of user services and electronic records.
// The numbers 1, 2 and 11 are reserved.
enum class ErrorCodes : std::int32_t {
    Generic = 0,
    InvalidPermissionName = 3,
    AlreadySigned = 4,
    NoUserToSign = 5,
    NotSigned = 6,
    NoUserToUnsign = 7,
    UnsignNotAllowed = 8,
    NoUserForAuditTrail = 9,
    InvalidRecordsJson = 10,
    UnsupportedServerVersion = 12,
    InvalidReply = 13,
    NotLoggedIn = 14,
    RequestFailed = 15,
    // Signing by a user who lacks the permission named in the error's context.
    SignNotAllowed = 16,
};

// The error context that adds nothing.
struct NoContext {};

using ErrorContext = std::variant<NoContext, Permission>;

// The error carried by every failed service call and electronic-records operation.
using GenericError = LibUtils::GenericError<ErrorCodes, ErrorContext>;

} // namespace Vostra::LibElectronicRecords
