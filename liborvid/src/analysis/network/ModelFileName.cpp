/*
 * Checks that a model name is a plain file name and throws a RuntimeError quoting it when it is
 * not.
 */
#include "liborvid/analysis/network/ModelFileName.h"

#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <filesystem>
#include <stdexcept>

namespace Vostra::LibOrvid::Analysis::Cnn {

namespace {

std::wstring shownName(const std::string& name)
{
    try {
        return L"\"" + LibUtils::utf8ToWide(name) + L"\"";
    } catch (const std::range_error&) {
        // A name that is not valid UTF-8 still gets the intended error, which then reads "The
        // network model name must be".
        return L"name";
    }
}

} // namespace

void requireBareModelFileName(const std::string& name)
{
    const std::filesystem::path path(name);
    // Both separators are refused on every platform. The root name test catches a Windows name
    // such as "C:net.onnx", which has no separator and is not absolute.
    const bool bare = !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
                      !path.is_absolute() && !path.has_root_name();
    if (!bare) {
        throw LibUtils::RuntimeError(L"The network model " + shownName(name) +
                                     L" must be the bare name of a file in a NeuralNetworks folder");
    }
}

} // namespace Vostra::LibOrvid::Analysis::Cnn
