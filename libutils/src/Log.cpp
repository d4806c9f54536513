#include "libutils/Log.h"

#include "libutils/TextConversion.h"

#include <boost/core/null_deleter.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/locale/generator.hpp>
#include <boost/log/attributes/clock.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_file_backend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/trivial.hpp>
#include <boost/log/utility/exception_handler.hpp>

#include <iostream>
#include <mutex>

namespace Vostra::LibUtils {

namespace {

namespace logging = boost::log;
namespace sinks = boost::log::sinks;
namespace expr = boost::log::expressions;
using Level = logging::trivial::severity_level;

BOOST_LOG_ATTRIBUTE_KEYWORD(severityKeyword, "Severity", Level)
BOOST_LOG_ATTRIBUTE_KEYWORD(timeStampKeyword, "TimeStamp", boost::posix_time::ptime)

using Logger = logging::sources::wseverity_logger_mt<Level>;

Logger& logger()
{
    static Logger instance = [] {
        Logger made;
        made.add_attribute("TimeStamp", logging::attributes::local_clock());
        return made;
    }();
    return instance;
}

// Built before main so that every thread finds the logger ready.
const bool loggerReady = (logger(), true);

// A failing output (a folder that cannot be created, a full disk) must never reach
// the code that logs: the core swallows its exceptions.
void installExceptionHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { logging::core::get()->set_exception_handler(logging::make_exception_suppressor()); });
}

std::mutex& sinkRegistration()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void log(const std::wstring& message, int severity) noexcept
{
    try {
        if (!logging::core::get()->get_logging_enabled()) {
            return;
        }
        auto& source = logger();
        logging::record record = source.open_record(logging::keywords::severity = static_cast<Level>(severity));
        if (record) {
            logging::wrecord_ostream stream(record);
            stream << message;
            stream.flush();
            source.push_record(std::move(record));
        }
    } catch (...) {
        // Logging never throws into its caller.
    }
}

static std::wstring& fileSinkFailure()
{
    static std::wstring message;
    return message;
}

void addFileLogSink(const std::wstring& folder, const std::wstring& baseName)
{
    installExceptionHandler();
    try {
        const std::string logFolder = wideToUtf8(folder) + "/logs";
        const std::string pattern = logFolder + "/" + wideToUtf8(baseName) + "_%Y%m%d_%N.log";

        auto backend = boost::make_shared<sinks::text_file_backend>(
            logging::keywords::file_name = pattern,
            logging::keywords::open_mode = std::ios_base::out | std::ios_base::app,
            logging::keywords::time_based_rotation = sinks::file::rotation_at_time_point(0, 0, 0),
            logging::keywords::auto_flush = true, logging::keywords::enable_final_rotation = true);
        backend->set_auto_newline_mode(sinks::auto_newline_mode::insert_if_missing);
        backend->set_file_collector(
            sinks::file::make_collector(logging::keywords::target = logFolder,
                                        logging::keywords::max_size = (std::numeric_limits<std::uintmax_t>::max)(),
                                        logging::keywords::min_free_space = 0,
                                        logging::keywords::max_files = (std::numeric_limits<std::uintmax_t>::max)()));
        backend->scan_for_files(sinks::file::scan_matching);

        using FileSink = sinks::synchronous_sink<sinks::text_file_backend>;
        auto sink = boost::make_shared<FileSink>(backend);
        sink->imbue(boost::locale::generator()("en_US.UTF-8"));
        sink->set_formatter(expr::stream << expr::format_date_time(timeStampKeyword, "%Y-%m-%d, %H:%M:%S.%f") << " ["
                                         << severityKeyword << "] - " << expr::message);
        sink->set_filter(expr::has_attr(severityKeyword) && severityKeyword >= logging::trivial::info);
        std::lock_guard<std::mutex> lock(sinkRegistration());
        logging::core::get()->add_sink(sink);
    } catch (const std::exception& e) {
        // The program goes on without a log file; the console tells why.
        fileSinkFailure() = L"Unable to write the log file in " + folder + L": " + utf8ToWide(e.what());
    }
}

void addConsoleLogSink()
{
    installExceptionHandler();
    std::lock_guard<std::mutex> lock(sinkRegistration());
    // The console gets UTF-8 bytes on the narrow standard output: a wide stream on Linux
    // converts through the C locale, fails on the first character beyond ASCII and then
    // swallows every later record, and it would also lock stdout against narrow output.
    using ConsoleSink = sinks::synchronous_sink<sinks::text_ostream_backend>;
    static boost::shared_ptr<ConsoleSink> sink;
    if (sink) {
        return;
    }
    auto backend = boost::make_shared<sinks::text_ostream_backend>();
    backend->add_stream(boost::shared_ptr<std::ostream>(&std::cout, boost::null_deleter()));
    backend->set_auto_newline_mode(sinks::auto_newline_mode::insert_if_missing);
    backend->auto_flush(false);
    sink = boost::make_shared<ConsoleSink>(backend);
    sink->imbue(boost::locale::generator()("en_US.UTF-8"));
    sink->set_formatter(expr::stream << "[" << severityKeyword << "] - " << expr::message);
    logging::core::get()->add_sink(sink);
}

void initLogging(const std::wstring& folder, const std::wstring& baseName)
{
    addFileLogSink(folder, baseName);
    addConsoleLogSink();
    if (!fileSinkFailure().empty()) {
        log(fileSinkFailure(), Warning);
    }
}

} // namespace Vostra::LibUtils
