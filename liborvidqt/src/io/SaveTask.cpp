#include "liborvidqt/io/SaveTask.h"

namespace Vostra::LibOrvidQt::IO {

SaveTask ok()
{
    return SaveTask(tl::expected<void, std::wstring>());
}

SaveTask error(std::wstring message)
{
    return SaveTask(tl::unexpected<std::wstring>(std::move(message)));
}

} // namespace Vostra::LibOrvidQt::IO
