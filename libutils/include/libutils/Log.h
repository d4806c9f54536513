#pragma once

#include <string>

namespace Vostra::LibUtils {

// Severity numbers: 0 trace (timings), 1 debug, 2 info (actions), 3 warning, 4 error, 5 fatal.
enum LogSeverity : int { Trace = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Fatal = 5 };

// Writes one record; callable from any thread. Never throws.
void log(const std::wstring& message, int severity) noexcept;

// Installs the file output (folder/logs/<baseName>_<YYYYMMDD>_<N>.log) and then the console.
void initLogging(const std::wstring& folder, const std::wstring& baseName);
void addFileLogSink(const std::wstring& folder, const std::wstring& baseName);
void addConsoleLogSink();

} // namespace Vostra::LibUtils
