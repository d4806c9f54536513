#pragma once

#include "libelectronicrecords/Permission.h"
#include "libelectronicrecords/ServiceError.h"

#include <tl/expected.hpp>

#include <map>
#include <string>

namespace Vostra::LibElectronicRecords {

// The display names of the nine permissions, ordered by value. The names are the only
// text form of a permission (Data Service token claims, test scripts).
std::map<Permission, std::wstring> permissionNames();

// The permission whose display name equals `name` exactly (case and blanks count);
// otherwise the error InvalidPermissionName "Unable to parse : `name`".
tl::expected<Permission, GenericError> parsePermission(const std::wstring& name);

} // namespace Vostra::LibElectronicRecords
