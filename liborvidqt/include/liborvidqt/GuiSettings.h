#pragma once

namespace Vostra::LibOrvidQt {

// The process-wide display settings that the item models read.
struct GuiSettings {
    // Height of a table row in pixels.
    int tableRowHeight = 30;

    // Created on first use; thread-safe.
    static const GuiSettings& instance();
};

} // namespace Vostra::LibOrvidQt
