#pragma once

#include "libelectronicrecords/Permission.h"

#include <string>
#include <vector>

namespace Vostra::LibElectronicRecords {

// The logged-in user. It holds no password and no token.
struct User {
    std::wstring username;
    std::wstring fullName;
    // In the order the source listed them; duplicates stay.
    std::vector<Permission> permissions;
    std::wstring role;
};

// Whether `permission` occurs in the user's permission list.
bool holdsPermission(const User& user, Permission permission);

} // namespace Vostra::LibElectronicRecords
