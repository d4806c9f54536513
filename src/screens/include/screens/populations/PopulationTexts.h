#pragma once
// The audit-trail texts of population changes.

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace Vostra::Gui::Populations {

// For each zone code in list order a newline, a tab, a hyphen and the code; empty for none.
std::wstring zoneListText(const std::vector<std::size_t>& zones);

// "New population created: <name> with zones:" followed by the zone list text.
std::wstring populationCreatedText(const QString& name, const std::vector<std::size_t>& zones);

} // namespace Vostra::Gui::Populations
