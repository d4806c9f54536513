// The tables of the fixture experiment as other programs read them back.

#include "ExportFixture.h"
#include "ExportReadBack.h"

#include "liborvidqt/io/export/Exporter.h"
#include "libutils/RuntimeError.h"
#include "testsupport/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <regex>

namespace {

using ExportTests::columnOf;
using ExportTests::readBack;
using ExportTests::sheetOf;
using nlohmann::json;

const std::vector<std::string> tableOrder{"Experiment_Details", "Chamber_Details", "Results", "Signature",
                                          "Zone_Details", "Population_Details", "QC_Indicators", "QC_Advanced"};

class ExportedFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment.set("TZ", QStringLiteral("ZVT-05:30"));
        tzset();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Exp1")));
    }
    void TearDown() override
    {
        m_environment.unset("TZ");
        tzset();
    }

    QString folder() const { return m_dir.path() + QStringLiteral("/Exp1"); }

    json exportAndReadBack(Vostra::TestSupport::ExportFixtureOptions options = {}, bool csv = true, bool excel = true)
    {
        auto dataSet = Vostra::TestSupport::exportFixture(options);
        Vostra::TestSupport::exportAllTables(*dataSet, QDir(folder()), csv, excel);
        return readBack(folder());
    }

    // The cells of a sheet by row, as (kind, value) pairs.
    static const json& rowsOf(const json& dump, const std::string& sheet)
    {
        const auto* found = sheetOf(dump.at("workbooks").at("Exp1.xlsx"), sheet);
        EXPECT_NE(found, nullptr) << sheet;
        static const json none = json::array();
        return found ? found->at("rows") : none;
    }

    static const json& cell(const json& rows, std::size_t row, const std::string& column)
    {
        const int index = columnOf(rows.at(0), column);
        EXPECT_GE(index, 0) << column;
        return rows.at(row).at(static_cast<std::size_t>(std::max(index, 0)));
    }

    static std::string text(const json& cell) { return cell.at("t") == "empty" ? std::string() : cell.at("v").get<std::string>(); }

    Vostra::TestSupport::ScopedEnvironment m_environment;
    QTemporaryDir m_dir;
};

TEST_F(ExportedFixture, WorkbookHoldsEveryTableInRunOrderFrozenAtB2WithNumbersAsNumbers)
{
    const json dump = exportAndReadBack();
    ASSERT_FALSE(dump.is_null());
    const auto& sheets = dump.at("workbooks").at("Exp1.xlsx").at("sheets");
    ASSERT_EQ(sheets.size(), tableOrder.size());
    for (std::size_t i = 0; i < tableOrder.size(); ++i) {
        EXPECT_EQ(sheets[i].at("title"), tableOrder[i]);
        EXPECT_EQ(sheets[i].at("freeze"), "B2") << tableOrder[i];
        for (const auto& row : sheets[i].at("rows")) {
            for (const auto& value : row) {
                EXPECT_NE(value.at("t"), "formula") << tableOrder[i] << ": " << value.dump();
            }
        }
    }

    const auto& experiment = rowsOf(dump, "Experiment_Details");
    EXPECT_EQ(experiment.at(0).size(), 23U);
    ASSERT_EQ(experiment.size(), 2U);
    EXPECT_EQ(cell(experiment, 1, "Scan_LED3_ExcitationTime"), (json{{"t", "number"}, {"v", 100.0}, {"f", "General"}}));
    EXPECT_EQ(cell(experiment, 1, "Scan_Focus").at("t"), "number");
    EXPECT_EQ(text(cell(experiment, 1, "Fluorophore2_name")), "F2");
    EXPECT_EQ(text(cell(experiment, 1, "Is_spillover_compensation_applied")), "yes");
    EXPECT_EQ(text(cell(experiment, 1, "Zephral Vexor version")), "3.1.4.2");
    EXPECT_EQ(text(cell(experiment, 1, "Zoning Type")), "Lines");
    EXPECT_EQ(text(cell(experiment, 1, "Chip Type")), "ilvo");
    EXPECT_EQ(text(cell(experiment, 1, "Official Template")), "yes");
    EXPECT_TRUE(std::regex_match(text(cell(experiment, 1, "Export timestamp")),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));

    const auto& chambers = rowsOf(dump, "Chamber_Details");
    EXPECT_EQ(chambers.at(0).size(), 25U);
    ASSERT_EQ(chambers.size(), 5U);
    EXPECT_EQ(text(cell(chambers, 1, "ChamberName")), "Sample 1");
    EXPECT_EQ(text(cell(chambers, 2, "ChamberName")), "Sample 2_left, top");
    EXPECT_EQ(text(cell(chambers, 2, "ChamberID")), "C1-A2_left, top");
    EXPECT_EQ(text(cell(chambers, 1, "PoolingID")), "");
    EXPECT_EQ(text(cell(chambers, 2, "PoolingID")), "1");
    EXPECT_EQ(text(cell(chambers, 1, "Chan1_SampleType")), "S");
    EXPECT_EQ(cell(chambers, 1, "Chan1_ReferenceConcentrationStock").at("v"), 250.5);
    EXPECT_EQ(cell(chambers, 2, "Chan1_ReferenceConcentrationStock").at("t"), "empty");
    EXPECT_EQ(cell(chambers, 1, "Chan1_DilutionStock").at("v"), 2.0);
    EXPECT_EQ(cell(chambers, 3, "ChipSlotID"), (json{{"t", "number"}, {"v", 3.0}, {"f", "General"}}));
    EXPECT_EQ(cell(chambers, 1, "Droplet Diameter (microns)"), (json{{"t", "string"}, {"v", "126.000000"}}));

    const auto& results = rowsOf(dump, "Results");
    const auto& uncertainty = cell(results, 1, "Blue_Channel_ConcentrationStock_RelativeUncertainty");
    EXPECT_EQ(uncertainty.at("t"), "number");
    EXPECT_EQ(uncertainty.at("f"), "0%");
    const auto& csvResults = dump.at("csv").at("Exp1_Results.csv");
    const double csvPercent =
        std::stod(csvResults.at(1).at(columnOf(csvResults.at(0), "Blue_Channel_ConcentrationStock_RelativeUncertainty")).get<std::string>());
    EXPECT_NEAR(uncertainty.at("v").get<double>(), csvPercent / 100.0, 1e-9);
    EXPECT_GT(csvPercent, 0.0);

    const auto& advanced = rowsOf(dump, "QC_Advanced");
    EXPECT_EQ(cell(advanced, 1, "Analysis_LED1_AutomatedThreshold").at("t"), "string");
    EXPECT_EQ(cell(advanced, 1, "Blue_Channel_mu_pos").at("t"), "number");
    // The fourth chamber has no positive droplet: its positive cloud has no mean.
    EXPECT_EQ(cell(advanced, 4, "Blue_Channel_mu_pos"), (json{{"t", "string"}, {"v", "nan"}}));
}

TEST_F(ExportedFixture, CsvFilesHaveEveryRowAsLongAsItsHeaderWithQuotedFieldsAndUnprefixedNumbers)
{
    const json dump = exportAndReadBack();
    ASSERT_FALSE(dump.is_null());
    const auto& files = dump.at("csv");
    ASSERT_EQ(files.size(), tableOrder.size());
    for (const auto& table : tableOrder) {
        const auto& rows = files.at("Exp1_" + table + ".csv");
        ASSERT_GE(rows.size(), 2U) << table;
        for (const auto& row : rows) {
            EXPECT_EQ(row.size(), rows.at(0).size()) << table << ": " << row.dump();
        }
    }
    const auto& populations = files.at("Exp1_Population_Details.csv");
    EXPECT_EQ(populations.at(3), (json{"'=HYPERLINK(x)", "rgb(255, 0, 0)", "B1-G0-R1; B1-G1-R1", ""}));
    EXPECT_EQ(populations.at(2), (json{"Two Ch", "rgb(0, 128, 0)", "B1-G1-R0; B1-G1-R1", "B0-G0-R0; B0-G0-R1"}));
    const auto& chambers = files.at("Exp1_Chamber_Details.csv");
    EXPECT_EQ(chambers.at(2).at(0), "Sample 2_left, top");
    EXPECT_EQ(chambers.at(1).at(columnOf(chambers.at(0), "Chan1_DilutionStock")), "2.000000");
    const auto& results = files.at("Exp1_Results.csv");
    EXPECT_GE(columnOf(results.at(0), "'=HYPERLINK(x)_Concentration"), 0);
    EXPECT_LT(columnOf(results.at(0), "=HYPERLINK(x)_Concentration"), 0);

    const auto workbookResults = rowsOf(dump, "Results");
    EXPECT_GE(columnOf(workbookResults.at(0), "=HYPERLINK(x)_Concentration"), 0);
}

TEST_F(ExportedFixture, ResultsPutEachPoolingRowBeforeItsChambers)
{
    const json dump = exportAndReadBack();
    ASSERT_FALSE(dump.is_null());
    const auto& rows = rowsOf(dump, "Results");
    ASSERT_EQ(rows.size(), 6U);
    EXPECT_EQ(rows.at(0).size(), 6U + 9U + 8U + 8U);
    for (const auto* column : {"Blue_Channel_SampleType", "Two_Ch*_Concentration", "Two_Ch*_NumberOfNegativeDroplets",
                               "=HYPERLINK(x)_ConcentrationStock_Max"}) {
        EXPECT_GE(columnOf(rows.at(0), column), 0) << column;
    }
    EXPECT_LT(columnOf(rows.at(0), "Two_Ch*_SampleType"), 0);
    EXPECT_LT(columnOf(rows.at(0), "=HYPERLINK(x)_SampleType"), 0);

    const std::vector<std::string> ids{"C1-A1", "", "C1-A2_left, top", "C1-A3", "C1-A4"};
    for (std::size_t row = 1; row < rows.size(); ++row) {
        EXPECT_EQ(text(cell(rows, row, "ChamberID")), ids[row - 1]) << row;
    }
    EXPECT_EQ(text(cell(rows, 2, "ChamberName")), "Sample 2");
    EXPECT_EQ(text(cell(rows, 2, "ChamberContext")), "left, top");
    EXPECT_EQ(text(cell(rows, 2, "PoolingID")), "1");
    EXPECT_EQ(cell(rows, 2, "Two_Ch*_SeparabilityScore").at("t"), "empty");
    EXPECT_EQ(cell(rows, 3, "Two_Ch*_SeparabilityScore").at("t"), "number");
    for (const auto* column : {"TotalNumberOfDroplets", "Two_Ch*_NumberOfPositiveDroplets", "Blue_Channel_NumberOfNegativeDroplets"}) {
        EXPECT_EQ(cell(rows, 2, column).at("v").get<double>(),
                  cell(rows, 3, column).at("v").get<double>() + cell(rows, 4, column).at("v").get<double>())
            << column;
    }
    EXPECT_EQ(cell(rows, 1, "TotalNumberOfDroplets").at("v"), 400.0);
    EXPECT_EQ(text(cell(rows, 1, "Blue_Channel_SampleType")), "S");
    EXPECT_EQ(cell(rows, 1, "Blue_Channel_ProcessedDilutionStock").at("v"), 2.0);
}

TEST_F(ExportedFixture, QcTablesGiveFlagLevelsAndPopulationSeparation)
{
    const json dump = exportAndReadBack();
    ASSERT_FALSE(dump.is_null());
    const auto& indicators = rowsOf(dump, "QC_Indicators");
    ASSERT_EQ(indicators.at(0).size(), 11U);
    const std::vector<std::string> levels{"High", "Medium", "Low", "error"};
    for (std::size_t row = 1; row <= levels.size(); ++row) {
        EXPECT_EQ(text(cell(indicators, row, "Global_QC_Chamber")), levels[row - 1]);
        EXPECT_EQ(text(cell(indicators, row, "QC_Nb_Analyzable Droplets")), "Medium");
        EXPECT_EQ(text(cell(indicators, row, "Score_Nb_Saturated_Objects")), "7");
    }
    EXPECT_EQ(text(cell(indicators, 2, "QC_Image_Sharpness")), "Medium");
    EXPECT_EQ(text(cell(indicators, 1, "Score_Image_Sharpness")), "0.912345");
    for (const auto& header : indicators.at(0)) {
        EXPECT_EQ(header.at("v").get<std::string>().find("Separability"), std::string::npos);
    }

    const auto& advanced = rowsOf(dump, "QC_Advanced");
    EXPECT_EQ(advanced.at(0).size(), 4U + 6U + 3U * 6U);
    EXPECT_GE(columnOf(advanced.at(0), "Analysis_LED3_ManualThreshold"), 0);
    // Zones positive in channels 0 and 4 span those two; a population with specific negative
    // zones is measured on every channel, as the data model's separability measures it.
    EXPECT_EQ(text(cell(advanced, 1, "=HYPERLINK(x)_dimensions")), "1,5");
    EXPECT_EQ(text(cell(advanced, 1, "Two_Ch_dimensions")), "1,3,5");
    EXPECT_EQ(text(cell(advanced, 1, "Blue_Channel_dimensions")), "1");
    const std::regex pair(R"(\(\d+\.\d{6}; \d+\.\d{6}\))");
    const std::regex triple(R"(\(\d+\.\d{6}; \d+\.\d{6}; \d+\.\d{6}\))");
    EXPECT_TRUE(std::regex_match(text(cell(advanced, 1, "=HYPERLINK(x)_mu_pos")), pair))
        << text(cell(advanced, 1, "=HYPERLINK(x)_mu_pos"));
    EXPECT_TRUE(std::regex_match(text(cell(advanced, 1, "=HYPERLINK(x)_mu_neg")), pair));
    EXPECT_TRUE(std::regex_match(text(cell(advanced, 1, "Two_Ch_mu_pos")), triple));
    EXPECT_EQ(cell(advanced, 1, "Two_Ch_std_dev_pos").at("t"), "number");
    EXPECT_EQ(cell(advanced, 1, "Two_Ch_separability").at("t"), "number");
}

TEST_F(ExportedFixture, SignatureNamesTheSignerWithTheLocalDateAndAnUnsignedExperimentHasNone)
{
    const json dump = exportAndReadBack();
    ASSERT_FALSE(dump.is_null());
    const auto& rows = rowsOf(dump, "Signature");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(text(rows.at(0).at(1)), "Signature meaning");
    EXPECT_EQ(text(rows.at(1).at(0)), "Signed by Dr. Ada Lovelace (2023-11-15T03:43:20+05:30)");
    EXPECT_EQ(text(rows.at(1).at(1)), "Approved");

    QDir(folder()).removeRecursively();
    QDir(m_dir.path()).mkdir(QStringLiteral("Exp1"));
    Vostra::TestSupport::ExportFixtureOptions unsignedOptions;
    unsignedOptions.signedExperiment = false;
    auto unsignedSet = Vostra::TestSupport::exportFixture(unsignedOptions);
    Vostra::LibOrvidQt::IO::Impl::Exporter exporter(unsignedSet.get(), QDir(folder()), true, true);
    exporter.writeResults();
    try {
        exporter.writeSignature();
        ADD_FAILURE() << "an unsigned experiment was exported with a signature";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Cannot export CSV/Excel: no signature");
    }
    exporter.save();
    const json unsignedDump = readBack(folder());
    EXPECT_EQ(unsignedDump.at("csv").count("Exp1_Signature.csv"), 0U);
    EXPECT_EQ(unsignedDump.at("workbooks").at("Exp1.xlsx").at("sheets").size(), 1U);
}

TEST_F(ExportedFixture, OnlyTheChosenOutputsAreWrittenAndATableWithoutRowsHasItsHeader)
{
    auto dataSet = Vostra::TestSupport::exportFixture();
    {
        Vostra::LibOrvidQt::IO::Impl::Exporter excelOnly(dataSet.get(), QDir(folder()), false, true);
        excelOnly.writeResults();
        excelOnly.writeTable(QStringLiteral("Empty"), {L"A", L"B"}, {});
        excelOnly.save();
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("Exp1.xlsx")});
    const json excelDump = readBack(folder());
    ASSERT_FALSE(excelDump.is_null());
    const auto& emptySheet = rowsOf(excelDump, "Empty");
    EXPECT_EQ(emptySheet, (json{{{{"t", "string"}, {"v", "A"}}, {{"t", "string"}, {"v", "B"}}}}));
    QFile::remove(folder() + QStringLiteral("/Exp1.xlsx"));
    {
        Vostra::LibOrvidQt::IO::Impl::Exporter csvOnly(dataSet.get(), QDir(folder()), true, false);
        csvOnly.writeTable(QStringLiteral("Empty"), {L"A", L"B"}, {});
        csvOnly.save();
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("Exp1_Empty.csv")});
    QFile file(folder() + QStringLiteral("/Exp1_Empty.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("A, B\n"));
}

} // namespace
