#include "libelectronicrecords/PermissionNames.h"

#include <array>

namespace Vostra::LibElectronicRecords {

namespace {

struct PermissionName {
    Permission permission;
    const wchar_t* name;
};

// A constant array, never destroyed: the token replies that a Data Service client reads on
// pool threads may still be parsed while the process exits.
constexpr std::array<PermissionName, 9> permissionTable{{
    {Permission::EditScannerSettings, L"Edit Scanner Settings"},
    {Permission::RunExperiment, L"Run Experiment"},
    {Permission::CreateTemplate, L"Create Template"},
    {Permission::AnalyseExperiment, L"Analyse Experiment"},
    {Permission::ValidateExperiment, L"Validate Experiment"},
    {Permission::InvalidateExperiment, L"Invalidate Experiment"},
    {Permission::GeneratePdfReport, L"Generate PDF report"},
    {Permission::ExportData, L"Export Data"},
    {Permission::ManageUsers, L"Manage Users"},
}};

} // namespace

std::map<Permission, std::wstring> permissionNames()
{
    std::map<Permission, std::wstring> names;
    for (const auto& entry : permissionTable) {
        names.emplace(entry.permission, entry.name);
    }
    return names;
}

tl::expected<Permission, GenericError> parsePermission(const std::wstring& name)
{
    for (const auto& entry : permissionTable) {
        if (name == entry.name) {
            return entry.permission;
        }
    }
    return tl::make_unexpected(
        GenericError(ErrorCodes::InvalidPermissionName, L"Unable to parse : \u0060" + name + L"\u0060"));
}

} // namespace Vostra::LibElectronicRecords
