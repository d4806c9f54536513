/*
 * Answers permission questions by searching the user's list; an empty list grants nothing.
 */
#include "libelectronicrecords/User.h"

#include <algorithm>

namespace Vostra::LibElectronicRecords {

bool holdsPermission(const User& user, Permission permission)
{
    return std::find(user.permissions.begin(), user.permissions.end(), permission) != user.permissions.end();
}

} // namespace Vostra::LibElectronicRecords
