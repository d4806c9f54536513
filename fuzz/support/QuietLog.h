#pragma once
// The readers log what they read, and Qt's image decoders warn about every damaged image; a
// fuzz target runs them millions of times and needs none of it.

#include <QtGlobal>

#include <boost/log/core.hpp>

namespace Vostra::Fuzz {

inline void silenceLog()
{
    boost::log::core::get()->set_logging_enabled(false);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

} // namespace Vostra::Fuzz
