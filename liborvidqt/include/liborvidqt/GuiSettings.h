#pragma once
// The process-wide display measures shared by the tables and side panels, and the default
// export directory named on the command line. Not persisted: the record lives for the process.

#include <optional>
#include <string>

namespace Vostra::LibOrvidQt {

struct GuiSettings {
    // The folder given on the command line, set once during start-up before any window
    // exists; absent otherwise.
    std::optional<std::wstring> defaultExportDirectory;
    // Width of the tables' first column and of the fixed-width side panels, in pixels.
    int panelWidth = 300;
    // Height of a table row in pixels.
    int rowHeight = 30;

    // Created on first use (from any thread); only start-up writes to it.
    static GuiSettings& instance();
};

} // namespace Vostra::LibOrvidQt
