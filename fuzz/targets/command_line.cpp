// The command line: an input is the argument list, one argument per NUL-separated part. Every
// list either parses or ends with 0 (help, version) or -1 and the public usage (errors); no
// output shows the private options' declaration.

#include "FuzzCheck.h"

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments{"ZephralVexor"};
    std::string argument;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(std::move(argument));
            argument.clear();
        } else {
            argument.push_back(static_cast<char>(data[i]));
        }
    }
    arguments.push_back(argument);

    const auto outcome = Vostra::Gui::parseCommandLine(arguments, L"Zephral Vexor - 4.0.10.3");
    const std::string usage = Vostra::Gui::usageText;
    const std::wstring wideUsage = std::wstring(usage.begin(), usage.end()) + L"\n";
    if (!outcome.exitStatus) {
        Vostra::Fuzz::require(outcome.standardOutput.empty() && outcome.standardError.empty(),
                              "a parse that goes on prints nothing");
        return 0;
    }
    Vostra::Fuzz::require(!outcome.inputFile, "an ending parse opens nothing");
    Vostra::Fuzz::require(*outcome.exitStatus == 0 || *outcome.exitStatus == -1, "the status is 0 or -1");
    if (*outcome.exitStatus == -1) {
        Vostra::Fuzz::require(outcome.standardOutput == wideUsage, "an error prints the public usage");
        Vostra::Fuzz::require(!outcome.standardError.empty(), "an error prints the parser's message");
    }
    Vostra::Fuzz::require(outcome.standardOutput.find(L"Private API") == std::wstring::npos,
                          "the private options are never printed");
    return 0;
}
