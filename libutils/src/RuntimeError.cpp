/*
 * Carries an error's wide message together with the UTF-8 form that what() returns.
 */
#include "libutils/RuntimeError.h"

#include "libutils/TextConversion.h"

namespace Vostra::LibUtils {

RuntimeError::RuntimeError(std::wstring message)
    : std::runtime_error(wideToUtf8(message)), m_message(std::move(message))
{
}

} // namespace Vostra::LibUtils
