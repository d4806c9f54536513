#include "libutils/RegularFile.h"

#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Vostra::LibUtils {

namespace {

// The file type the name stands for; not_found when the name cannot be looked up at all,
// including a wide text that has no UTF-8 form.
std::filesystem::file_type fileType(const std::wstring& path)
{
    std::filesystem::path name;
    try {
        name = std::filesystem::u8path(wideToUtf8(path));
    } catch (const std::range_error&) {
        return std::filesystem::file_type::not_found;
    }
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    return error ? std::filesystem::file_type::not_found : status.type();
}

} // namespace

bool isRegularFile(const std::wstring& path)
{
    return fileType(path) == std::filesystem::file_type::regular;
}

bool namesNonRegularFile(const std::wstring& path)
{
    const auto type = fileType(path);
    return type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found &&
           type != std::filesystem::file_type::none;
}

void refuseNonRegularFile(const std::wstring& path)
{
    if (namesNonRegularFile(path)) {
        throw RuntimeError(L"Unable to open file " + path + L": not a regular file");
    }
}

} // namespace Vostra::LibUtils
