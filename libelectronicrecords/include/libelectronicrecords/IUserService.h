#pragma once

#include "libelectronicrecords/ServiceTasks.h"
#include "libelectronicrecords/User.h"

#include <boost/noncopyable.hpp>

#include <functional>
#include <string>

namespace Vostra::LibElectronicRecords {

// Logs users in, says whether logins are required at all, and reports a logout.
class IUserService : boost::noncopyable {
public:
    virtual ~IUserService() = default;

    virtual ServiceTask<User> login(const std::wstring& username, const std::wstring& password) = 0;
    // True when users must log in and the electronic-records rules apply.
    virtual bool isRegulated() = 0;
    // `callback` is called when the service finds that its user is no longer logged in.
    virtual void connectLoggedOut(std::function<void()> callback) = 0;
};

} // namespace Vostra::LibElectronicRecords
