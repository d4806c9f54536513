#pragma once
// A regulated session that ends while a plot writes its audit entry: the user passed the plot's
// permission check, then nobody is logged in by the time the records stamp the entry, so the
// records refuse it ("no user is logged in"), as they would after a session lost between the
// check and the entry. For the tests of what a plot does with a refused entry.

#include "libelectronicrecords/IUserService.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidqt/dataset/DropletData.h"

#include <stdexcept>

namespace Vostra::Gui::Visualization {

// Installed over the session of the test (whose user is logged in) for its lifetime. The data
// set's records ask whether the run is regulated while its write lock is held for the entry:
// from that question on, the process-wide session is one where nobody is logged in.
class SessionLostAtTheEntry : public LibElectronicRecords::IUserService {
public:
    explicit SessionLostAtTheEntry(const LibOrvidQt::Data::DropletData& dataSet)
        : m_data_set(dataSet), m_previous_service(LibElectronicRecords::userService),
          m_previous_session(LibElectronicRecords::userManagement)
    {
        LibElectronicRecords::userService = this;
    }
    SessionLostAtTheEntry(const SessionLostAtTheEntry&) = delete;
    SessionLostAtTheEntry& operator=(const SessionLostAtTheEntry&) = delete;
    ~SessionLostAtTheEntry() override
    {
        LibElectronicRecords::userService = m_previous_service;
        LibElectronicRecords::userManagement = m_previous_session;
    }

    bool isRegulated() override
    {
        if (m_data_set.holdsWriteLock()) {
            LibElectronicRecords::userManagement = &m_nobody;
        }
        return true;
    }
    LibElectronicRecords::ServiceTask<LibElectronicRecords::User> login(const std::wstring&,
                                                                        const std::wstring&) override
    {
        throw std::logic_error("no login in a lost session");
    }
    void connectLoggedOut(std::function<void()>) override {}

    // Whether the session has ended.
    bool lost() const { return LibElectronicRecords::userManagement == &m_nobody; }

private:
    const LibOrvidQt::Data::DropletData& m_data_set;
    LibElectronicRecords::IUserService* m_previous_service;
    LibElectronicRecords::UserManagement* m_previous_session;
    LibElectronicRecords::UserManagement m_nobody;
};

} // namespace Vostra::Gui::Visualization
