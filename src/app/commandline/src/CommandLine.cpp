/*
 * Turns the program's arguments into an outcome that the caller acts on. The arguments are parsed
 * by docopt against the public usage text, then against the full text if they do not fit. Help,
 * version and errors arrive as exceptions and become texts with an exit status. Only a successful
 * parse goes on to store the export directory in the shared settings and to look for the input
 * file.
 */
#include "app/CommandLine.h"

#include "liborvidqt/GuiSettings.h"

#include <docopt/docopt.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <map>

namespace Vostra::Gui {

// docopt parses this very text, so its layout is grammar: the blank line ends the usage section,
// and two or more spaces separate an option from its description.
const char* const usageText = "zephral_vexor_command_line.\n"
                              "\n"
                              "           Usage:\n"
                              "              ZephralVexor [<input_file>] [options]\n"
                              "\n"
                              "           Options:\n"
                              "              -h --help                                                 Show this screen.\n"
                              "              -e <directory>, --default_export_directory=<directory>    Specify the default export directory to use\n"
                              "              -v --version                                              Show version.\n"
                              "        ";

// Starts with a line break because the usage text ends without one. The heading must keep the word
// "options:", by which docopt finds the section whose entries [options] then accepts.
const char* const privateOptionsText = "\n"
                                       "            * * *\n"
                                       "\n"
                                       "            Private API options:\n"
                                       "              --squish-regulatory\n"
                                       "              --fake-regulatory\n"
                                       "        ";

const std::string& fullParseText()
{
    static const std::string text = std::string(usageText) + privateOptionsText;
    return text;
}

std::vector<std::string> toUtf8Arguments(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    // A negative count would turn into a huge size here, so it is taken as 0; the loop then adds
    // nothing.
    arguments.reserve(static_cast<std::size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

namespace {

using Options = std::map<std::string, docopt::value>;

// Arguments are the system's bytes: a byte sequence that is no UTF-8 shows as U+FFFD.
std::wstring toWide(const std::string& text)
{
    return QString::fromStdString(text).toStdWString();
}

Options parseAgainst(const std::string& text, const std::vector<std::string>& arguments)
{
    // The flags make docopt throw on help and on version, and let options stand before or after
    // the input file.
    return docopt::docopt_parse(text, arguments, true, true, false);
}

// Parses against the public text, then, on an argument error, against the full text.
Options parseBothTexts(const std::vector<std::string>& arguments)
{
    try {
        // Help and version requests are not argument errors, so they pass straight through to the
        // caller. An argument error from the second parse does so too.
        return parseAgainst(usageText, arguments);
    } catch (const docopt::DocoptArgumentError&) {
        return parseAgainst(fullParseText(), arguments);
    }
}

std::optional<std::string> textValue(const Options& options, const std::string& name)
{
    const auto found = options.find(name);
    // An option that was not given is present in the map without a string value, and asString
    // would throw on it.
    if (found == options.end() || !found->second.isString()) {
        return std::nullopt;
    }
    return found->second.asString();
}

void storeExportDirectory(const Options& options)
{
    // docopt files an option under its long name, so this finds a value given with -e as well.
    const auto directory = textValue(options, "--default_export_directory");
    if (!directory) {
        return;
    }
    // Bytes that are no UTF-8 become U+FFFD here, so converting back gives a different text and
    // the comparison fails. The existence test also refuses an empty text, which QDir would take
    // as the current folder; QDir then refuses a plain file.
    const QString path = QString::fromStdString(*directory);
    // A text that is no UTF-8 names no folder that Qt can find.
    if (QString::fromStdString(*directory).toStdString() == *directory && QFileInfo::exists(path) &&
        QDir(path).exists()) {
        LibOrvidQt::GuiSettings::instance().defaultExportDirectory = toWide(*directory);
    }
}

std::wstring usageWithLineEnd()
{
    return toWide(usageText) + L"\n";
}

} // namespace

CommandLineOutcome parseCommandLine(std::vector<std::string> arguments, const std::wstring& versionLine)
{
    // The system may start a process with no arguments at all, not even a program path.
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    CommandLineOutcome outcome;
    Options options;
    try {
        options = parseBothTexts(arguments);
    } catch (const docopt::DocoptExitHelp&) {
        outcome.standardOutput = usageWithLineEnd();
        outcome.exitStatus = 0;
        return outcome;
    } catch (const docopt::DocoptExitVersion&) {
        outcome.standardOutput = versionLine + L"\n";
        outcome.exitStatus = 0;
        return outcome;
    } catch (const docopt::DocoptLanguageError& error) {
        // This error concerns the usage text itself, not what the user typed.
        outcome.standardError = L"Docopt usage string could not be parsed\n" + toWide(error.what()) + L"\n";
        outcome.exitStatus = -1;
        return outcome;
    } catch (const docopt::DocoptArgumentError& error) {
        outcome.standardError = toWide(error.what()) + L"\n";
        // The usage shown is the public one, although the failed parse was against the full text.
        outcome.standardOutput = usageWithLineEnd();
        outcome.exitStatus = -1;
        return outcome;
    }
    storeExportDirectory(options);
    const auto inputFile = textValue(options, "<input_file>");
    // A name that does not exist is dropped without an error, and the program starts as if none
    // had been given.
    if (inputFile && QFileInfo::exists(QString::fromStdString(*inputFile))) {
        outcome.inputFile = inputFile;
    }
    return outcome;
}

} // namespace Vostra::Gui
