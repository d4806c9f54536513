#pragma once
// The Excel workbook of an export: one sheet per table, written with libxlsxwriter.

#include "liborvidqt/io/export/Exporter.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace Vostra::LibOrvidQt::IO {

class SaveFile;
class XlsxWriterLibrary;

// One table's sheet: row 1 holds the column names, each appended row the next one. Texts are
// string cells (never formulas), numbers numbers, percentages numbers / 100 in the built-in
// format 9, and a value that is not finite the text "nan" or "inf".
class XlsxSheetWriter {
public:
    XlsxSheetWriter(const XlsxWriterLibrary& library, lxw_worksheet* sheet, lxw_format* percentFormat,
                    std::wstring title, const Impl::ColumnNames& columnNames);
    // As many cells as columns (contract: the exporter checks it before). A cell the library
    // refuses throws RuntimeError "Unable to export <title>: column <name>, row <n>: " + its
    // reason.
    void appendRow(const Impl::Row& row);

private:
    void writeCell(std::size_t column, const Impl::CellValue& value);
    void writeText(std::size_t column, const std::wstring& text);
    void writeNumber(std::size_t column, double value, bool percent);
    void check(int code, std::size_t column) const;

    const XlsxWriterLibrary& m_library;
    lxw_worksheet* m_sheet;
    lxw_format* m_percent_format;
    std::wstring m_title;
    const Impl::ColumnNames& m_column_names;
    std::uint32_t m_row = 0;
};

// An Excel workbook with one sheet per table in the order they are added, every sheet frozen
// at B2. The first sheet opens the workbook's temporary file beside the target; save() writes
// the workbook into it and renames it over the target. A workbook dropped before save() leaves
// no file.
class XlsxWorkbook {
public:
    explicit XlsxWorkbook(QString path);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // RuntimeError "Unable to export <title>: ..." for a title a workbook cannot give a sheet
    // (empty, over 31 characters, one of []:*?/\, or taken). The column names must outlive
    // the returned writer.
    XlsxSheetWriter addSheet(const std::wstring& title, const Impl::ColumnNames& columnNames);
    // RuntimeError "Unable to export <title>: ..." when the table cannot be a sheet: a title a
    // sheet cannot have, more columns or a text longer than a sheet or cell holds; nothing
    // changes then. Loads the library on first use (XlsxWriterLibrary::instance's error).
    void checkTable(const std::wstring& title, const Impl::ColumnNames& columnNames, const Impl::Rows& rows) const;
    // RuntimeError "<path> is unwritable" when the file cannot be written or no sheet was
    // added; the target is then left as it was and no other file stays behind.
    void save();

private:
    void open(const XlsxWriterLibrary& library);

    QString m_path;
    std::unique_ptr<SaveFile> m_file;
    bool m_file_opened = false;
    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_percent_format = nullptr;
    std::vector<std::wstring> m_titles;
};

} // namespace Vostra::LibOrvidQt::IO
