#pragma once

#include "libutils/VostraVersion.h"

#include <map>
#include <optional>
#include <string>

namespace Vostra::Gui {

// What the application says about itself; the application shell fills it in.
struct ApplicationInfo {
    LibUtils::VostraVersion version;
    // 0 adds the device identifier and the in-vitro-diagnostic symbol to the about page.
    int labelClass = 1;
    bool useDataService = false;
    std::wstring displayName;
    std::wstring applicationId;
    std::wstring catalogueReference;
    std::optional<std::wstring> udi;
    // The statement of use, in HTML.
    std::wstring aboutText;
    // The title and web address of each instrument manual.
    std::map<std::wstring, std::wstring> manualLinks;
};

} // namespace Vostra::Gui
