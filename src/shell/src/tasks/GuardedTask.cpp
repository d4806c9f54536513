/*
 * Runs a task body and reports its outcome as a ConcurrentTaskResult: the payload on success, or
 * status 1 with a logged text on failure. Exceptions thrown by the body are caught here, and the
 * given kind is kept in both cases.
 */
#include "shell/tasks/GuardedTask.h"

#include "libutils/Log.h"
#include "libutils/TextConversion.h"

#include <exception>

namespace Vostra::Gui {

namespace {

ConcurrentTaskResult failure(int kind, const QString& errorText, const std::wstring& cause) noexcept
{
    ConcurrentTaskResult result;
    result.kind = kind;
    result.status = 1;
    try {
        // "Open failed" with cause "no access" gives "Open failed: no access".
        const std::wstring text = errorText.toStdWString() + L": " + cause;
        LibUtils::log(text, LibUtils::Error);
        result.text = QString::fromStdWString(text);
    } catch (...) {
        // Out of memory while building the text: the failure is still reported, without it.
    }
    return result;
}

} // namespace

ConcurrentTaskResult runGuardedTask(const std::wstring& logText, const QString& errorText, int kind,
                                    const std::function<boost::any()>& body) noexcept
{
    LibUtils::log(logText, LibUtils::Info);
    try {
        ConcurrentTaskResult result;
        result.kind = kind;
        result.payload = body();
        return result;
    } catch (const std::exception& error) {
        std::wstring cause;
        // The conversion can throw too, and the catch-all below does not cover a sibling handler;
        // in a noexcept function that would end the program.
        try {
            cause = LibUtils::utf8ToWide(error.what());
        } catch (...) {
            cause = L"unknown error";
        }
        return failure(kind, errorText, cause);
    } catch (...) {
        return failure(kind, errorText, L"unknown error");
    }
}

} // namespace Vostra::Gui
