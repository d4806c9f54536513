#include "liborvidqt/compensation/CompensationFile.h"

#include "compensation/MessageText.h"
#include "liborvidqt/compensation/CompensationJson.h"

#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Vostra::LibOrvid {

namespace {

// A compensation file holds well under a kilobyte; anything much larger is not one.
constexpr std::uintmax_t largest_compensation_file = 1024 * 1024;

std::wstring pathText(const std::filesystem::path& path)
{
    return Impl::messageText(path.string());
}

std::wstring lastSystemError()
{
    return Impl::messageText(std::generic_category().message(errno));
}

[[noreturn]] void throwUnreadable(const std::filesystem::path& path, const std::wstring& cause)
{
    throw LibUtils::RuntimeError(L"Unable to parse matrix: Unable to open file " + pathText(path) + L": " + cause);
}

std::string fileContent(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throwUnreadable(path, L"not a regular file");
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        throwUnreadable(path, Impl::messageText(error.message()));
    }
    if (size > largest_compensation_file) {
        throw LibUtils::RuntimeError(L"Unable to parse matrix: the file " + pathText(path) + L" is larger than 1 MiB");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throwUnreadable(path, lastSystemError());
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throwUnreadable(path, lastSystemError());
    }
    return text;
}

} // namespace

Compensation readCompensationFile(const std::filesystem::path& path, const ScanningParameters& parameters)
{
    return compensationFromJson(fileContent(path), parameters);
}

CompensationWithName loadCompensationFile(const std::filesystem::path& path, const ScanningParameters& parameters)
{
    auto compensation = readCompensationFile(path, parameters);
    return {pathText(path.filename()), std::move(compensation)};
}

void saveCompensationFile(const Compensation& compensation, const ScanningParameters& parameters,
                          const std::wstring& path)
{
    // The text first: a compensation that cannot be written leaves an existing file untouched.
    const auto text = compensationToJson(compensation, parameters);
    const auto unwritable = [&path] {
        return LibUtils::RuntimeError(L"Unable to open file " + path + L": " + lastSystemError());
    };
    std::ofstream out(std::filesystem::u8path(LibUtils::wideToUtf8(path)), std::ios::binary | std::ios::trunc);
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
