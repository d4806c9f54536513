#pragma once
// The program's command line: `ZephralVexor [<input_file>] [options]`, parsed against the public
// usage text and, when that fails, against the usage text with the private test options. The
// parse prints nothing and ends nothing: it returns what the caller prints and its exit status.

#include <optional>
#include <string>
#include <vector>

namespace Vostra::Gui {

// The public usage text (420 characters, no line break after its last line of spaces).
extern const char* const usageText;
// The declaration of the two private test options (127 characters); never printed.
extern const char* const privateOptionsText;
// The usage text followed by the private options text, built once.
const std::string& fullParseText();

// What the parse asks of the process.
struct CommandLineOutcome {
    // Set when the process ends now, after writing the two texts: 0 after help or version,
    // -1 after a parse error.
    std::optional<int> exitStatus;
    std::wstring standardOutput;
    std::wstring standardError;
    // The experiment to open: "<input_file>" as typed, when it names an existing entry.
    std::optional<std::string> inputFile;
};

// The arguments as given, one UTF-8 text each, the program path first.
std::vector<std::string> toUtf8Arguments(int argc, const char* const* argv);

// Parses `arguments` (the program path first, which is dropped). `versionLine` is what
// -v/--version prints. An existing folder named by -e/--default_export_directory becomes the
// process's default export directory (the text as typed); anything else there is ignored.
CommandLineOutcome parseCommandLine(std::vector<std::string> arguments, const std::wstring& versionLine);

} // namespace Vostra::Gui
