#pragma once

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

#include <sstream>
#include <string>

// Collects the text of every log record written while it exists, one line per record:
// "[<severity number>] <message>".
class LogCapture {
public:
    LogCapture()
    {
        auto backend = boost::make_shared<boost::log::sinks::wtext_ostream_backend>();
        backend->add_stream(boost::shared_ptr<std::wostream>(&m_text, [](std::wostream*) {}));
        backend->auto_flush(true);
        m_sink = boost::make_shared<Sink>(backend);
        m_sink->set_formatter([](const boost::log::record_view& record, boost::log::wformatting_ostream& out) {
            const auto severity = boost::log::extract<boost::log::trivial::severity_level>("Severity", record);
            const auto message = boost::log::extract<std::wstring>("Message", record);
            out << L"[" << (severity ? static_cast<int>(*severity) : -1) << L"] " << (message ? *message : L"");
        });
        boost::log::core::get()->add_sink(m_sink);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { boost::log::core::get()->remove_sink(m_sink); }

    std::wstring text() const { return m_text.str(); }
    std::size_t count(const std::wstring& part) const
    {
        const std::wstring all = text();
        std::size_t found = 0;
        for (auto at = all.find(part); at != std::wstring::npos; at = all.find(part, at + part.size())) {
            ++found;
        }
        return found;
    }
    // Records at this severity whose message begins with `start`.
    std::size_t countAt(int severity, const std::wstring& start) const
    {
        return count(L"[" + std::to_wstring(severity) + L"] " + start);
    }

private:
    using Sink = boost::log::sinks::synchronous_sink<boost::log::sinks::wtext_ostream_backend>;
    std::wostringstream m_text;
    boost::shared_ptr<Sink> m_sink;
};
