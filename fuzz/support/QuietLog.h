#pragma once
// The readers log what they read; a fuzz target runs them millions of times and needs none of it.

#include <boost/log/core.hpp>

namespace Vostra::Fuzz {

inline void silenceLog()
{
    boost::log::core::get()->set_logging_enabled(false);
}

} // namespace Vostra::Fuzz
