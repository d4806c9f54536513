#pragma once

#include <boost/log/core.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/make_shared.hpp>

#include <sstream>
#include <string>

// Collects the text of every log record written while it exists.
class LogCapture {
public:
    LogCapture()
    {
        auto backend = boost::make_shared<boost::log::sinks::wtext_ostream_backend>();
        backend->add_stream(boost::shared_ptr<std::wostream>(&m_text, [](std::wostream*) {}));
        backend->auto_flush(true);
        m_sink = boost::make_shared<Sink>(backend);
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

private:
    using Sink = boost::log::sinks::synchronous_sink<boost::log::sinks::wtext_ostream_backend>;
    std::wostringstream m_text;
    boost::shared_ptr<Sink> m_sink;
};
