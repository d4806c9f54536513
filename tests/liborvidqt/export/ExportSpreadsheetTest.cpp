// The CSV files as LibreOffice Calc opens them (converted to workbooks, read back through
// openpyxl); skipped where LibreOffice is not installed (scripts/setup --viewers installs it).

#include "ExportFixture.h"
#include "ExportReadBack.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using nlohmann::json;

// The column of that name in a converted header: Calc keeps the space that follows each
// separator at the start of a text, which a number does not keep.
std::size_t convertedColumnOf(const json& header, const std::string& name)
{
    for (std::size_t column = 0; column < header.size(); ++column) {
        const auto& text = header[column].value("v", json());
        if (text.is_string() && (text == name || text == " " + name)) {
            return column;
        }
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
}

TEST(ExportSpreadsheet, LibreOfficeReadsEveryCsvRowWithNumbersAsNumbersAndNoFormula)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("Exp1")) && folder.mkdir(QStringLiteral("converted")));
    auto dataSet = Vostra::TestSupport::exportFixture();
    Vostra::TestSupport::exportAllTables(*dataSet, QDir(folder.filePath(QStringLiteral("Exp1"))), true, false);

    QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile"),
                          QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1,,0,false,true"),
                          QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
                          folder.filePath(QStringLiteral("converted"))};
    for (const auto& file : QDir(folder.filePath(QStringLiteral("Exp1"))).entryInfoList({QStringLiteral("*.csv")})) {
        arguments << file.absoluteFilePath();
    }
    ASSERT_EQ(ExportTests::runProgram(soffice, arguments), 0);

    const json dump = ExportTests::readBack(folder.filePath(QStringLiteral("converted")));
    ASSERT_FALSE(dump.is_null());
    const auto& workbooks = dump.at("workbooks");
    ASSERT_EQ(workbooks.size(), 8U);
    for (const auto& [name, workbook] : workbooks.items()) {
        const auto& rows = workbook.at("sheets").at(0).at("rows");
        const std::size_t width = rows.at(0).size();
        for (const auto& row : rows) {
            for (std::size_t column = 0; column < row.size(); ++column) {
                EXPECT_NE(row[column].at("t"), "formula") << name << ": " << row[column].dump();
                EXPECT_TRUE(column < width || row[column].at("t") == "empty") << name;
            }
        }
    }
    const auto& experiment = workbooks.at("Exp1_Experiment_Details.xlsx").at("sheets").at(0).at("rows");
    EXPECT_EQ(experiment.at(1).at(convertedColumnOf(experiment.at(0), "Scan_Focus")).at("t"), "number");
    EXPECT_EQ(experiment.at(1).at(convertedColumnOf(experiment.at(0), "Scan_LED1_ExcitationTime")).at("t"), "number");
    const auto& results = workbooks.at("Exp1_Results.xlsx").at("sheets").at(0).at("rows");
    EXPECT_EQ(results.at(1).at(convertedColumnOf(results.at(0), "Blue_Channel_Concentration")).at("t"), "number");
}

} // namespace
