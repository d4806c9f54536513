// The export of a user whose language settings write decimal commas: a child process runs it
// under a German locale made for the test in its own folder.

#include "ExportReadBack.h"
#include "testsupport/TestProgramPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <regex>
#include <string>

namespace {

using ExportTests::columnOf;
using ExportTests::runProgram;

TEST(ExportLocale, RealsKeepTheirPointUnderAGermanLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locales = dir.path() + QStringLiteral("/locales");
    ASSERT_TRUE(QDir().mkpath(locales));
    const int made = runProgram(QStringLiteral("localedef"),
                                {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                 locales + QStringLiteral("/de_DE.UTF-8")});
    ASSERT_TRUE(made == 0 || QFile::exists(locales + QStringLiteral("/de_DE.UTF-8/LC_NUMERIC"))) << made;
    const QStringList german{QStringLiteral("LOCPATH=") + locales, QStringLiteral("LC_ALL=de_DE.UTF-8")};

    QString printed;
    ASSERT_EQ(runProgram(Vostra::TestSupport::pathFromTestProgram(VEXOR_EXPORT_CHILD), {dir.path()}, german, &printed),
              0);
    // The child's own printf shows that the locale took effect.
    EXPECT_EQ(printed.trimmed(), QStringLiteral("1,500000"));

    const auto dump = ExportTests::readBack(dir.path() + QStringLiteral("/Exp1"));
    ASSERT_FALSE(dump.is_null());
    // The chamber without positive droplets has no spread of them.
    const std::regex real(R"(-?\d+\.\d{6}|-?nan)");
    const struct {
        const char* file;
        const char* column;
    } reals[] = {{"Exp1_Experiment_Details.csv", "Scan_Focus"},
                 {"Exp1_Chamber_Details.csv", "Chan1_DilutionStock"},
                 {"Exp1_Chamber_Details.csv", "Droplet Diameter (microns)"},
                 {"Exp1_Results.csv", "Blue_Channel_Concentration"},
                 {"Exp1_QC_Advanced.csv", "Two_Ch_std_dev_pos"}};
    for (const auto& c : reals) {
        const auto& rows = dump.at("csv").at(c.file);
        const int column = columnOf(rows.at(0), c.column);
        ASSERT_GE(column, 0) << c.column;
        for (std::size_t row = 1; row < rows.size(); ++row) {
            const auto field = rows.at(row).at(static_cast<std::size_t>(column)).get<std::string>();
            EXPECT_TRUE(std::regex_match(field, real)) << c.file << " " << c.column << ": " << field;
        }
    }
    // The workbook's reals are numbers of the same value in that locale too.
    const auto* sheet = ExportTests::sheetOf(dump.at("workbooks").at("Exp1.xlsx"), "Results");
    ASSERT_NE(sheet, nullptr);
    const auto& sheetRows = sheet->at("rows");
    const auto& csvRows = dump.at("csv").at("Exp1_Results.csv");
    const int sheetColumn = columnOf(sheetRows.at(0), "Blue_Channel_Concentration");
    const int csvColumn = columnOf(csvRows.at(0), "Blue_Channel_Concentration");
    ASSERT_GE(sheetColumn, 0);
    ASSERT_GE(csvColumn, 0);
    const auto& cell = sheetRows.at(1).at(static_cast<std::size_t>(sheetColumn));
    ASSERT_EQ(cell.at("t"), "number");
    const double csvValue = std::stod(csvRows.at(1).at(static_cast<std::size_t>(csvColumn)).get<std::string>());
    EXPECT_NE(csvValue, std::floor(csvValue)) << "a real with decimals shows a decimal comma";
    EXPECT_NEAR(cell.at("v").get<double>(), csvValue, 1e-6);

    const auto& percent = dump.at("csv").at("Exp1_Results.csv");
    const auto field =
        percent.at(1).at(static_cast<std::size_t>(columnOf(percent.at(0), "Blue_Channel_ConcentrationStock_RelativeUncertainty")));
    EXPECT_TRUE(std::regex_match(field.get<std::string>(), std::regex(R"(\d+\.\d{6}%)"))) << field;
}

} // namespace
