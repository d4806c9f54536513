// The command-line parse: the two texts, the exits with what they print, the private options,
// the input file and the default export directory.
#include "app/CommandLine.h"

#include "liborvidqt/GuiSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace Vostra::Gui {
namespace {

const std::wstring version = L"Zephral Vexor - 4.0.10.3";

CommandLineOutcome parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "ZephralVexor");
    return parseCommandLine(arguments, version);
}

std::wstring wideUsage()
{
    const std::string usage = usageText;
    return std::wstring(usage.begin(), usage.end()) + L"\n";
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(CommandLineTest, TextsHaveTheirLengthsAndAlignedDescriptions)
{
    EXPECT_EQ(std::string(usageText).size(), 420U);
    EXPECT_EQ(std::string(privateOptionsText).size(), 127U);
    EXPECT_EQ(fullParseText(), std::string(usageText) + privateOptionsText);
    EXPECT_EQ(std::string(usageText).find("regulatory"), std::string::npos);

    const auto lines = linesOf(usageText);
    ASSERT_EQ(lines.size(), 10U);
    EXPECT_EQ(lines[9], std::string(8, ' '));
    for (const auto& [line, description] :
         {std::pair{6, "Show this screen."}, {7, "Specify the default export directory to use"}, {8, "Show version."}}) {
        EXPECT_EQ(lines[static_cast<std::size_t>(line)].find(description), 72U) << description;
    }
}

TEST(CommandLineTest, HelpAndVersionPrintOnStandardOutputAndEndWithZero)
{
    const struct {
        std::vector<std::string> arguments;
        std::wstring printed;
    } cases[] = {
        {{"--help"}, wideUsage()},
        {{"-h"}, wideUsage()},
        {{"--help", "-e", "/"}, wideUsage()},
        {{"some.zvr", "--help"}, wideUsage()},
        {{"--fake-regulatory", "--help"}, wideUsage()},
        {{"-v"}, version + L"\n"},
        {{"--version"}, version + L"\n"},
    };
    for (const auto& c : cases) {
        const auto outcome = parse(c.arguments);
        ASSERT_TRUE(outcome.exitStatus) << c.arguments.front();
        EXPECT_EQ(*outcome.exitStatus, 0);
        EXPECT_EQ(outcome.standardOutput, c.printed) << c.arguments.front();
        EXPECT_TRUE(outcome.standardError.empty());
    }
}

TEST(CommandLineTest, ArgumentsMatchingNeitherTextEndWithMinusOneAndTheUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--nope"}, {"a.zvr", "b.zvr"}, {"-e"}, {"-style", "fusion"}, {"--fake-regulatory", "--nope"}, {"--\xff\xfe"},
    };
    for (const auto& arguments : cases) {
        const auto outcome = parse(arguments);
        ASSERT_TRUE(outcome.exitStatus) << arguments.front();
        EXPECT_EQ(*outcome.exitStatus, -1);
        EXPECT_EQ(outcome.standardOutput, wideUsage()) << arguments.front();
        ASSERT_FALSE(outcome.standardError.empty());
        EXPECT_EQ(outcome.standardError.back(), L'\n');
        // The message names the arguments given, never the private options' declaration.
        EXPECT_EQ(outcome.standardError.find(L"squish"), std::wstring::npos) << arguments.front();
    }
}

TEST(CommandLineTest, PrivateOptionsAndTheirAbbreviationsParse)
{
    for (const std::string option : {"--fake-regulatory", "--squish-regulatory", "--fake"}) {
        const auto outcome = parse({option});
        EXPECT_FALSE(outcome.exitStatus) << option;
        EXPECT_FALSE(outcome.inputFile);
    }
}

class CommandLineFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QDir().mkdir(QStringLiteral("exports"));
        QFile file(QStringLiteral("experiment.zvr"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        LibOrvidQt::GuiSettings::instance().defaultExportDirectory.reset();
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previous);
        LibOrvidQt::GuiSettings::instance().defaultExportDirectory.reset();
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(CommandLineFilesTest, AnExistingEntryIsTheInputFileAsTyped)
{
    const struct {
        std::string argument;
        std::optional<std::string> inputFile;
    } cases[] = {
        {"experiment.zvr", "experiment.zvr"},
        {"./experiment.zvr", "./experiment.zvr"},
        {"exports", "exports"},
        {"missing.zvr", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto outcome = parse({c.argument});
        EXPECT_FALSE(outcome.exitStatus);
        EXPECT_EQ(outcome.inputFile, c.inputFile) << c.argument;
    }
    EXPECT_FALSE(parse({}).inputFile);
}

TEST_F(CommandLineFilesTest, OnlyAnExistingFolderBecomesTheDefaultExportDirectory)
{
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::wstring> stored;
    } cases[] = {
        {{"-e", "exports"}, L"exports"},
        {{"--default_export_directory=exports"}, L"exports"},
        {{"experiment.zvr", "-e", "./exports"}, L"./exports"},
        {{"-e", "experiment.zvr"}, std::nullopt},
        {{"-e", "missing"}, std::nullopt},
        {{"-e", "\xff"}, std::nullopt},
    };
    for (const auto& c : cases) {
        LibOrvidQt::GuiSettings::instance().defaultExportDirectory.reset();
        const auto outcome = parse(c.arguments);
        EXPECT_FALSE(outcome.exitStatus);
        EXPECT_EQ(LibOrvidQt::GuiSettings::instance().defaultExportDirectory, c.stored) << c.arguments[1];
    }
}

TEST(CommandLineTest, Utf8ArgumentsAreCopiedInOrder)
{
    const char* argv[] = {"ZephralVexor", "d\xc3\xa9mo.zvr", ""};
    EXPECT_EQ(toUtf8Arguments(3, argv), (std::vector<std::string>{"ZephralVexor", "d\xc3\xa9mo.zvr", ""}));
}

} // namespace
} // namespace Vostra::Gui
