#include "libelectronicrecords/PermissionNames.h"

#include <utility>

namespace Vostra::LibElectronicRecords {

namespace {

const std::map<Permission, std::wstring>& permissionTable()
{
    // Function-local static: built once, thread-safe, never changed afterwards.
    static const std::map<Permission, std::wstring> table{
        {Permission::EditScannerSettings, L"Edit Scanner Settings"},
        {Permission::RunExperiment, L"Run Experiment"},
        {Permission::CreateTemplate, L"Create Template"},
        {Permission::AnalyseExperiment, L"Analyse Experiment"},
        {Permission::ValidateExperiment, L"Validate Experiment"},
        {Permission::InvalidateExperiment, L"Invalidate Experiment"},
        {Permission::GeneratePdfReport, L"Generate PDF report"},
        {Permission::ExportData, L"Export Data"},
        {Permission::ManageUsers, L"Manage Users"},
    };
    return table;
}

} // namespace

std::map<Permission, std::wstring> permissionNames()
{
    return permissionTable();
}

tl::expected<Permission, GenericError> parsePermission(const std::wstring& name)
{
    for (const auto& [permission, displayName] : permissionTable()) {
        if (displayName == name) {
            return permission;
        }
    }
    return tl::make_unexpected(
        GenericError(ErrorCodes::InvalidPermissionName, L"Unable to parse : \u0060" + name + L"\u0060"));
}

} // namespace Vostra::LibElectronicRecords
