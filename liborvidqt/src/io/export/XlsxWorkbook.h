#pragma once

#include "liborvidqt/io/export/Exporter.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// The texts of a workbook, each stored once and referred to by its number.
class XlsxSharedStrings {
public:
    std::size_t indexOf(const std::string& utf8);
    const std::vector<const std::string*>& inOrder() const { return m_order; }
    std::size_t referenceCount() const { return m_references; }

private:
    std::unordered_map<std::string, std::size_t> m_indexes;
    std::vector<const std::string*> m_order;
    std::size_t m_references = 0;
};

// One sheet's title and rows, as the workbook file holds them.
struct XlsxSheet {
    std::wstring title;
    std::string rowsXml;
};

// One table's sheet: row 1 holds the column names, each appended row the next one.
class XlsxSheetWriter {
public:
    XlsxSheetWriter(XlsxSheet& sheet, XlsxSharedStrings& strings, const Impl::ColumnNames& columnNames);
    // As many cells as columns (contract: the exporter checks it before). A text longer than a
    // cell holds (32,767 characters) throws RuntimeError naming the table, column and row.
    void appendRow(const Impl::Row& row);

private:
    void writeCell(std::size_t column, const Impl::CellValue& value);
    void writeText(std::size_t column, const std::wstring& text);
    void writeNumber(std::size_t column, double value, bool percent);

    XlsxSheet& m_sheet;
    XlsxSharedStrings& m_strings;
    const Impl::ColumnNames& m_column_names;
    std::size_t m_row = 0;
};

// An Excel workbook (Office Open XML), built in memory with one sheet per table in the order
// they are added, every sheet frozen at B2; texts are shared strings, numbers numbers and
// percentages numbers in the built-in format 9. save() writes it under a temporary name beside
// the target and renames it over the target once it is complete.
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
    // sheet cannot have, or a text longer than a cell holds; nothing changes then.
    void checkTable(const std::wstring& title, const Impl::ColumnNames& columnNames, const Impl::Rows& rows) const;
    // RuntimeError "<path> is unwritable" when the file cannot be written or no sheet was
    // added; the target is then left as it was.
    void save();

private:
    QString m_path;
    std::deque<XlsxSheet> m_sheets;
    XlsxSharedStrings m_strings;
};

} // namespace Vostra::LibOrvidQt::IO
