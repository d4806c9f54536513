/*
 * Explains why a chamber ended with no valid droplet, by naming the setting that rejected the most
 * droplets. Each droplet status is mapped to the name of its setting, and a status without one is
 * passed to the caller's sharedBound function. The names are tallied over the whole container, and
 * the largest tally goes into the warning text.
 */
#include "liborvid/analysis/steps/dropletidentification/RejectingBound.h"

#include "libutils/TextConversion.h"

#include <map>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

std::optional<std::string> boundOfStatus(DropletStatus status)
{
    switch (status) {
    case DropletStatus::FluorescenceOutOfRange:
        return "m_drop_fluo_min or m_drop_fluo_max";
    case DropletStatus::Saturated:
        return "m_saturation_removal";
    case DropletStatus::DensityTooLow:
        return "m_min_drop_density";
    case DropletStatus::DensityTooHigh:
        return "m_max_drop_density";
    case DropletStatus::OnBoundary:
        return "m_boundary_erosion_drop_nb";
    case DropletStatus::NearArtefact:
        return "m_artefact_dilatation_drop_nb";
    case DropletStatus::Atypical:
        return "m_max_drop_atypicity";
    case DropletStatus::AbnormalRegion:
        return "m_max_region_abnormality";
    case DropletStatus::Coalescence:
        return "m_coalescences_removal_radius";
    case DropletStatus::InternalIrregularity:
        return "m_internal_regularity_threshold";
    case DropletStatus::ExternalIrregularity:
        return "m_external_regularity_threshold";
    case DropletStatus::DomeError:
        return "m_max_dome_error";
    case DropletStatus::SymmetryError:
        return "m_max_symmetry_error";
    case DropletStatus::Oil:
        return "m_oil_min_threshold";
    case DropletStatus::PostAnalysisDensityTooLow:
        return "m_min_post_analysis_density";
    // These statuses name no setting, so the result is empty and noValidDropletWarning asks
    // sharedBound instead.
    case DropletStatus::Undetermined:
    case DropletStatus::Valid:
    case DropletStatus::Excluded:
        break;
    }
    return std::nullopt;
}

std::optional<std::wstring> noValidDropletWarning(const DropletContainer_t& droplets,
                                                  const std::function<std::string(const Droplet&)>& sharedBound)
{
    if (droplets.empty()) {
        return std::nullopt;
    }
    std::map<std::string, std::size_t> rejected;
    std::vector<std::string> order;
    for (const Droplet& droplet : droplets) {
        if (droplet.isValid()) {
            // A single valid droplet is enough to drop the warning, whatever was counted before
            // it.
            return std::nullopt;
        }
        const auto bound = boundOfStatus(static_cast<DropletStatus>(droplet.status));
        const std::string key = bound ? *bound : sharedBound(droplet);
        // The map starts a new key at 0, so each key enters order once, at its first rejection.
        if (rejected[key]++ == 0) {
            order.push_back(key);
        }
    }
    // The list cannot be empty here: there is at least one droplet, and each one that did not
    // return above added or found a key.
    const std::string* most = &order.front();
    for (const auto& key : order) {
        // The strict comparison keeps the key met first on a tie. With 3 saturated and 2 oil
        // droplets the text names m_saturation_removal, 3 of 5.
        if (rejected[key] > rejected[*most]) {
            most = &key;
        }
    }
    return L"No valid droplet in the chamber: " + LibUtils::utf8ToWide(*most) + L" rejected " +
           std::to_wstring(rejected[*most]) + L" of the " + std::to_wstring(droplets.size()) + L" droplets found";
}

} // namespace Vostra::LibOrvid::Analysis::Steps
