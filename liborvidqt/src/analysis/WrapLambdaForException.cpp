#include "liborvidqt/analysis/WrapLambdaForException.h"

#include "libutils/TextConversion.h"

namespace Vostra::LibOrvidQt {

namespace {

std::wstring readable(const char* text)
{
    const std::string bytes = text ? text : "";
    try {
        return LibUtils::utf8ToWide(bytes);
    } catch (const std::exception&) {
        return std::wstring(bytes.begin(), bytes.end());
    }
}

} // namespace

void logAnalysisFailure(const std::exception_ptr& failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const QException&) {
        // Handed over by a pool task, which logged the cause.
    } catch (const LibUtils::RuntimeError& error) {
        LibUtils::log(error.wideMessage(), LibUtils::Info);
    } catch (const std::exception& error) {
        LibUtils::log(readable(error.what()), LibUtils::Info);
    } catch (...) {
        LibUtils::log(L"Unknown failure", LibUtils::Info);
    }
}

} // namespace Vostra::LibOrvidQt
