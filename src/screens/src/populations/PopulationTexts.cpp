/*
 * Builds the wide-character message that reports a new population, its zones listed beneath the
 * name, one indented line per zone; an empty zone vector leaves the text ending at "with zones:".
 */
#include "screens/populations/PopulationTexts.h"

namespace Vostra::Gui::Populations {

std::wstring zoneListText(const std::vector<std::size_t>& zones)
{
    std::wstring text;
    for (const auto zone : zones) {
        text += L"\n\t-" + std::to_wstring(zone);
    }
    return text;
}

std::wstring populationCreatedText(const QString& name, const std::vector<std::size_t>& zones)
{
    return L"New population created: " + name.toStdWString() + L" with zones:" + zoneListText(zones);
}

} // namespace Vostra::Gui::Populations
