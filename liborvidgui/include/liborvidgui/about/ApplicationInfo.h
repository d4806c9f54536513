#pragma once
// The fixed facts of this build of the application, as the About page shows them; the
// application shell fills the record in.

#include "libutils/VostraVersion.h"

#include <map>
#include <optional>
#include <string>

namespace Vostra::Gui {

struct ApplicationInfo {
    LibUtils::VostraVersion version;
    // 0 adds the device identifier and the diagnostic-use mark to the About page; any other
    // value hides both.
    int useCategory = 1;
    // True runs the regulated mode: the Data Service user service, login and electronic records.
    bool regulated = false;
    // The name shown to the user.
    std::wstring displayName;
    // The name written into the log.
    std::wstring identifier;
    // Shown under the display name on the About page.
    std::wstring catalogueReference;
    std::optional<std::wstring> deviceIdentifier;
    // The statement of use, an HTML fragment with "<br>" between its lines.
    std::wstring aboutText;
    // The title and web address of each instrument manual, shown in title order.
    std::map<std::wstring, std::wstring> manualLinks;

    friend bool operator==(const ApplicationInfo& a, const ApplicationInfo& b)
    {
        return a.version == b.version && a.useCategory == b.useCategory && a.regulated == b.regulated &&
               a.displayName == b.displayName && a.identifier == b.identifier &&
               a.catalogueReference == b.catalogueReference && a.deviceIdentifier == b.deviceIdentifier &&
               a.aboutText == b.aboutText && a.manualLinks == b.manualLinks;
    }
    friend bool operator!=(const ApplicationInfo& a, const ApplicationInfo& b) { return !(a == b); }
};

} // namespace Vostra::Gui
