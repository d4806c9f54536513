#include "liborvidqt/compensation/CompensationFile.h"

#include "compensation/MessageText.h"
#include "liborvidqt/compensation/CompensationJson.h"

#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Vostra::LibOrvid {

namespace {

// A compensation file holds well under a kilobyte; anything much larger is not one.
constexpr std::uintmax_t largest_compensation_file = 1024 * 1024;

// The file system takes the path's UTF-8 bytes; the standard conversion of a wide path would
// follow the C locale and refuse anything beyond ASCII.
std::filesystem::path fileSystemPath(const std::wstring& path)
{
    return std::filesystem::u8path(LibUtils::wideToUtf8(path));
}

std::wstring lastSystemError()
{
    return Impl::messageText(std::generic_category().message(errno));
}

[[noreturn]] void throwUnreadable(const std::wstring& path, const std::wstring& cause)
{
    throw LibUtils::RuntimeError(L"Unable to parse matrix: Unable to open file " + path + L": " + cause);
}

std::string fileContent(const std::wstring& wide_path)
{
    const auto path = fileSystemPath(wide_path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throwUnreadable(wide_path, L"not a regular file");
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        throwUnreadable(wide_path, Impl::messageText(error.message()));
    }
    if (size > largest_compensation_file) {
        throw LibUtils::RuntimeError(L"Unable to parse matrix: the file " + wide_path + L" is larger than 1 MiB");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throwUnreadable(wide_path, lastSystemError());
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throwUnreadable(wide_path, lastSystemError());
    }
    return text;
}

} // namespace

Compensation readCompensationFile(const std::wstring& path, const ScanningParameters& parameters)
{
    return compensationFromJson(fileContent(path), parameters);
}

CompensationWithName loadCompensationFile(const std::wstring& path, const ScanningParameters& parameters)
{
    auto compensation = readCompensationFile(path, parameters);
    return {LibUtils::utf8ToWide(fileSystemPath(path).filename().u8string()), std::move(compensation)};
}

void saveCompensationFile(const Compensation& compensation, const ScanningParameters& parameters,
                          const std::wstring& path)
{
    // The text first: a compensation that cannot be written leaves an existing file untouched.
    const auto text = compensationToJson(compensation, parameters);
    const auto unwritable = [&path] {
        return LibUtils::RuntimeError(L"Unable to open file " + path + L": " + lastSystemError());
    };
    std::ofstream out(fileSystemPath(path), std::ios::binary | std::ios::trunc);
    if (!out) {
        throw unwritable();
    }
    out << text;
    out.close();
    if (!out) {
        throw unwritable();
    }
}

} // namespace Vostra::LibOrvid
