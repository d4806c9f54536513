#pragma once
// Export folders read back as other programs read them: the workbooks through openpyxl and the
// CSV files through Python's csv module (readers/dump_export.py).

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <string>

namespace ExportTests {

// {"workbooks": {file: {"sheets": [{"title", "freeze", "rows": [[cell]]}]}}, "csv": {file: [[field]]}}
// with cells {"t": "string" | "number" | "formula" | "empty", "v": value, "f": number format}.
// A reader that fails fails the test (nlohmann::json null then).
nlohmann::json readBack(const QString& folder);

// Every CSV file below `folder` (sub-folders included) as Python's csv reads it:
// {"<relative path>": [[field]]}; null when the reader fails (the test fails then).
nlohmann::json readCsvTree(const QString& folder);

// The sheet of that title in the dump of one workbook; null when it has none.
const nlohmann::json* sheetOf(const nlohmann::json& workbook, const std::string& title);

// Index of the column name in a header row of cells or of CSV fields; -1 when absent.
int columnOf(const nlohmann::json& header, const std::string& name);

// Runs a program to its end; its exit code (-1 when it did not start or crashed), its
// standard output in `output`.
int runProgram(const QString& program, const QStringList& arguments, const QStringList& environment = {},
               QString* output = nullptr);

} // namespace ExportTests
