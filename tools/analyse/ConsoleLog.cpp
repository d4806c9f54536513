/*
 * Routes Boost.Log records to standard error through a small sink backend, which the function at
 * the end wraps in a synchronous sink and registers with the logging core.
 */
#include "ConsoleLog.h"

#include "libutils/TextConversion.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

#include <iostream>
#include <string>

namespace Vostra::Analyse {

namespace {

namespace logging = boost::log;

// Writes each record's message as one line; standard output stays free for the results.
class StandardErrorBackend : public logging::sinks::basic_sink_backend<logging::sinks::synchronized_feeding> {
public:
    void consume(const logging::record_view& record)
    {
        // Yields nothing when the record has no message or one that is not a wide string; such a
        // record is skipped.
        const auto message = logging::extract<std::wstring>("Message", record);
        if (!message) {
            return;
        }
        try {
            std::cerr << LibUtils::wideToUtf8(message.get()) << std::endl;
        } catch (const std::exception&) {
            // A failed conversion costs only this message and does not throw into the code that
            // logged it.
            std::cerr << "(a log record that is not valid text)" << std::endl;
        }
    }
};

} // namespace

void showLogOnStandardError(int minimum)
{
    using Sink = logging::sinks::synchronous_sink<StandardErrorBackend>;
    auto sink = boost::make_shared<Sink>();
    sink->set_filter(logging::trivial::severity >= static_cast<logging::trivial::severity_level>(minimum));
    // The core keeps the sink alive after this function returns. Each further call adds another
    // sink, which would print records twice.
    logging::core::get()->add_sink(sink);
}

} // namespace Vostra::Analyse
