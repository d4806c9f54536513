// What an export does with files it cannot write and with data its tables cannot hold: a
// clear error, the process alive, and no older workbook touched.

#include "ExportFixture.h"
#include "ExportReadBack.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/io/export/Exporter.h"
#include "liborvidqt/zoning/PosNegThreshold.h"
#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>

#include <sys/resource.h>

namespace {

using ExportTests::readBack;
using nlohmann::json;
using Vostra::LibOrvidQt::Data::ExperimentDataSet;
using Vostra::LibOrvidQt::IO::Impl::Exporter;
namespace Impl = Vostra::LibOrvidQt::IO::Impl;

std::wstring messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        return error.wideMessage();
    }
    return L"(nothing thrown)";
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ExportCells, CellTextsAreTheCLocaleFormsOfTheirValues)
{
    const struct {
        Impl::CellValue value;
        const wchar_t* text;
    } cases[] = {
        {std::wstring(L"a, b"), L"a, b"},
        {std::size_t{18446744073709551615U}, L"18446744073709551615"},
        {1.5, L"1.500000"},
        {-0.0000004, L"-0.000000"},
        {1e20, L"100000000000000000000.000000"},
        {std::numeric_limits<double>::quiet_NaN(), L"nan"},
        {-std::numeric_limits<double>::infinity(), L"-inf"},
        {Impl::Percentage{12.5}, L"12.500000%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Impl::cellText(c.value), c.text);
    }
}

// While it lives, no file of the process may grow past `bytes`: a write beyond fails (with
// EFBIG, the signal that would end the process ignored) as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_signal);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_previous{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_set = false;
};

class ExportFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/Exp1");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    QString workbookPath() const { return m_folder + QStringLiteral("/Exp1.xlsx"); }

    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(ExportFailures, UnwritableFilesAreNamedAndAnOlderWorkbookStaysAsItWas)
{
    auto dataSet = Vostra::TestSupport::exportFixture();
    Vostra::TestSupport::exportAllTables(*dataSet, QDir(m_folder), false, true);
    const QByteArray older = contentOf(workbookPath());
    ASSERT_FALSE(older.isEmpty());

    const QString csvPath = m_folder + QStringLiteral("/Exp1_Results.csv");
    const struct {
        const char* what;
        std::function<void(Exporter&)> run;
        std::wstring message;
    } cases[] = {
        {"a CSV path taken by a folder",
         [&](Exporter& exporter) {
             QDir().mkpath(csvPath);
             exporter.writeResults();
         },
         L"Unable to write into " + csvPath.toStdWString()},
        {"a workbook without tables", [](Exporter& exporter) { exporter.save(); },
         workbookPath().toStdWString() + L" is unwritable"},
        {"a text longer than a cell holds",
         [](Exporter& exporter) {
             exporter.writeTable(QStringLiteral("Long"), {L"Short", L"Long text"},
                                 {{std::wstring(L"a"), std::wstring(32768, L'x')}});
         },
         L"Unable to export Long: column Long text, row 2: a text of 32768 characters, more than the 32,767 a cell holds"},
    };
    for (const auto& c : cases) {
        {
            Exporter exporter(dataSet.get(), QDir(m_folder), true, true);
            EXPECT_EQ(messageOf([&] { c.run(exporter); }), c.message) << c.what;
        }
        QDir(csvPath).removeRecursively();
        EXPECT_EQ(contentOf(workbookPath()), older) << c.what;
        EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Exp1.xlsx")})
            << c.what;
    }

    // The workbook library failing to write its file (here: a file-size limit the sheets
    // exceed) leaves the older workbook and nothing else.
    {
        Exporter exporter(dataSet.get(), QDir(m_folder), false, true);
        exporter.writeResults();
        exporter.writeZoneDetails();
        const ScopedFileSizeLimit limit(2048);
        ASSERT_TRUE(limit.isSet());
        EXPECT_EQ(messageOf([&] { exporter.save(); }), workbookPath().toStdWString() + L" is unwritable");
    }
    EXPECT_EQ(contentOf(workbookPath()), older);
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Exp1.xlsx")});

    // A workbook whose name is taken by a folder with content cannot replace it.
    QFile::remove(workbookPath());
    ASSERT_TRUE(QDir().mkpath(workbookPath() + QStringLiteral("/inside")));
    Exporter exporter(dataSet.get(), QDir(m_folder), false, true);
    exporter.writeResults();
    EXPECT_EQ(messageOf([&] { exporter.save(); }), workbookPath().toStdWString() + L" is unwritable");
    EXPECT_TRUE(QDir(workbookPath() + QStringLiteral("/inside")).exists());
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ExportFailures, DataATableCannotHoldIsRefusedNamingTableAndChamber)
{
    using namespace Vostra;
    const auto withCriteria = [](std::map<std::wstring, std::pair<std::wstring, std::wstring>> criteria) {
        return TestSupport::dataSetOf(TestSupport::experimentWithChamberFields(
            TestSupport::ExperimentBuilder().chambers(2), [criteria](std::size_t chamber, TestSupport::ChamberFields& fields) {
                fields.criteria = chamber == 0 ? decltype(criteria){{L"A", {L"Green", L"1"}},
                                                                    {L"B", {L"Green", L"2"}},
                                                                    {L"C", {L"Red", L"3"}}}
                                               : criteria;
            }));
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<ExperimentDataSet>()> dataSet;
        std::function<void(Exporter&)> write;
        std::wstring message;
    } cases[] = {
        {"two quality criteria",
         [&] { return withCriteria({{L"A", {L"Green", L"1"}}, {L"B", {L"Green", L"2"}}}); },
         [](Exporter& exporter) { exporter.writeQcIndicators(); },
         L"Unable to export QC_Indicators: chamber C1-A2 has 2 quality criteria besides Separability, not 3"},
        {"four quality criteria",
         [&] {
             return withCriteria({{L"A", {L"Green", L"1"}}, {L"B", {L"Green", L"2"}}, {L"C", {L"Red", L"3"}},
                                  {L"D", {L"Red", L"4"}}, {L"Separability", {L"Red", L"5"}}});
         },
         [](Exporter& exporter) { exporter.writeQcIndicators(); },
         L"Unable to export QC_Indicators: chamber C1-A2 has 4 quality criteria besides Separability, not 3"},
        {"a zoning over fewer channels than the experiment",
         [] {
             auto dataSet = TestSupport::dataSetOf(TestSupport::ExperimentBuilder().chambers(2).build());
             dataSet->resetZoning(LibOrvidQt::Zoning::PosNegThreshold({0, 1}, 2, false));
             return dataSet;
         },
         [](Exporter& exporter) { exporter.writeAdvancedQcIndicators(); },
         L"Unable to export QC_Advanced: chamber C1-A1 has 2 manual thresholds for 3 channels"},
        {"a row shorter than its header",
         [] { return TestSupport::dataSetOf(TestSupport::ExperimentBuilder().build()); },
         [](Exporter& exporter) {
             exporter.writeTable(QStringLiteral("Mine"), {L"A", L"B"}, {{std::wstring(L"a"), 1.0}, {1.0}});
         },
         L"Unable to export Mine: row 2 has 1 cells for 2 columns"},
    };
    for (const auto& c : cases) {
        auto dataSet = c.dataSet();
        Exporter exporter(dataSet.get(), QDir(m_folder), true, true);
        EXPECT_EQ(messageOf([&] { c.write(exporter); }), c.message) << c.what;
        EXPECT_EQ(QDir(m_folder).entryList(QDir::Files), QStringList()) << c.what;
    }
}

TEST_F(ExportFailures, TextsWithoutAUtf8FormStillGiveFilesOtherProgramsRead)
{
    using namespace Vostra;
    const std::wstring surrogate(1, static_cast<wchar_t>(0xD800));
    auto experiment = TestSupport::ExperimentBuilder().chambers(1).build();
    experiment.chamber(LibOrvid::Index(0)).setSampleName(L"S" + surrogate + L"x\x01y\x7f" + L"z\tw\u00e9");
    auto dataSet = TestSupport::dataSetOf(std::move(experiment));
    dataSet->experiment().setName(L"Exp1");
    {
        Exporter exporter(dataSet.get(), QDir(m_folder), true, true);
        exporter.writeChamberContextData();
        exporter.save();
    }
    const json dump = readBack(m_folder);
    ASSERT_FALSE(dump.is_null());
    const std::string expected = "S\xEF\xBF\xBDx\xEF\xBF\xBDy\xEF\xBF\xBDz\tw\xC3\xA9";
    const auto* sheet = ExportTests::sheetOf(dump.at("workbooks").at("Exp1.xlsx"), "Chamber_Details");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->at("rows").at(1).at(2).at("v"), expected);
    EXPECT_EQ(dump.at("csv").at("Exp1_Chamber_Details.csv").at(1).at(2), expected);
}

TEST_F(ExportFailures, TextsThatSpreadsheetsWouldRunOrSplitArePrefixedAndQuotedInCsv)
{
    using namespace Vostra;
    const std::vector<std::pair<std::wstring, std::string>> cases{
        {L"=1+1", "'=1+1"},   {L"+x", "'+x"},         {L"-x", "'-x"},         {L"@x", "'@x"},
        {L"\tx", "'\tx"},     {L"a \"b\", c", "a \"b\", c"}, {L"two\nlines", "two\nlines"}, {L"x=1", "x=1"},
    };
    TestSupport::ExperimentBuilder builder;
    builder.chambers(cases.size());
    auto experiment = builder.build();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        experiment.chamber(LibOrvid::Index(i)).setSampleName(cases[i].first);
    }
    auto sample = experiment.chamber(LibOrvid::Index(0)).channelSamples().at(0);
    sample.dilution = -1.5;
    experiment.chamber(LibOrvid::Index(0)).setChannelSample(0, sample);
    auto dataSet = TestSupport::dataSetOf(std::move(experiment));
    {
        Exporter exporter(dataSet.get(), QDir(m_folder), true, false);
        exporter.writeChamberContextData();
    }
    const json rows = readBack(m_folder).at("csv").at("Test_Chamber_Details.csv");
    ASSERT_EQ(rows.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rows.at(i + 1).size(), rows.at(0).size()) << cases[i].second;
        EXPECT_EQ(rows.at(i + 1).at(2), cases[i].second);
        // Numbers are never prefixed, negative ones included.
        EXPECT_EQ(rows.at(i + 1).at(7), i == 0 ? "-1.500000" : "1.000000");
    }
}

} // namespace
