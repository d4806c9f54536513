/*
 * Turns export tables into the sheets of one Excel file through libxlsxwriter. checkTable tests a
 * table without changing the workbook; addSheet repeats the tests of title and headings, opens the
 * workbook for the first sheet and returns a writer that fills the rows from top to bottom. A cell
 * that cannot be written raises an exception naming its column and row. save comes last: the
 * library writes the temporary file, which is then committed over the target, and no sheet can be
 * added afterwards.
 */
#include "io/export/XlsxWorkbook.h"

#include "io/export/ExportText.h"
#include "io/export/XlsxWriterLibrary.h"
#include "liborvidqt/io/SaveFile.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vostra::LibOrvidQt::IO {
namespace {

// What a cell, a sheet title and a sheet may hold.
constexpr std::size_t maxXlsxCellCharacters = 32767;
constexpr std::size_t maxXlsxTitleCharacters = 31;
constexpr std::size_t maxXlsxColumns = 16384;
// The built-in number format of percentages ("0%").
constexpr std::uint8_t xlsxPercentFormatIndex = 9;

bool isValidXlsxTitle(const std::wstring& title)
{
    return !title.empty() && title.size() <= maxXlsxTitleCharacters &&
           title.find_first_of(L"[]:*?/\\") == std::wstring::npos;
}

// The row counts from 0, with the column names in row 0, while the message counts from 1 as Excel
// does: the first data row, 1, is reported as row 2.
LibUtils::RuntimeError xlsxCellRefusal(const std::wstring& table, const std::wstring& column, std::size_t row,
                                       const std::wstring& reason)
{
    return LibUtils::RuntimeError(L"Unable to export " + table + L": column " + column + L", row " +
                                  std::to_wstring(row + 1) + L": " + reason);
}

LibUtils::RuntimeError tooLongXlsxText(const std::wstring& table, const std::wstring& column, std::size_t row,
                                       std::size_t length)
{
    return xlsxCellRefusal(table, column, row,
                           L"a text of " + std::to_wstring(length) +
                               L" characters, more than the 32,767 a cell holds");
}

LibUtils::RuntimeError refusedXlsxTitle(const std::wstring& title)
{
    return LibUtils::RuntimeError(L"Unable to export " + title + L": no sheet of that name can be added");
}

} // namespace

XlsxSheetWriter::XlsxSheetWriter(const XlsxWriterLibrary& library, lxw_worksheet* sheet, lxw_format* percentFormat,
                                 std::wstring title, const Impl::ColumnNames& columnNames)
    : m_library(library),
      m_sheet(sheet),
      m_percent_format(percentFormat),
      m_title(std::move(title)),
      m_column_names(columnNames)
{
    m_library.freezePanes(m_sheet, 1, 1);
    // m_row is still 0 here, so writeText puts the names in the top row; the increment after the
    // loop moves on to the first data row.
    for (std::size_t column = 0; column < m_column_names.size(); ++column) {
        writeText(column, m_column_names[column]);
    }
    ++m_row;
}

void XlsxSheetWriter::appendRow(const Impl::Row& row)
{
    // The cells' errors look up their heading by column, so a longer row would read past the
    // names.
    VEXOR_EXPECTS(row.size() == m_column_names.size());
    for (std::size_t column = 0; column < row.size(); ++column) {
        writeCell(column, row[column]);
    }
    ++m_row;
}

void XlsxSheetWriter::writeCell(std::size_t column, const Impl::CellValue& value)
{
    // The cases follow the order of the variant's types: text, count, real number, percentage. If
    // that order changes, boost::get throws bad_get on the mismatch.
    switch (value.which()) {
    case 0:
        writeText(column, boost::get<std::wstring>(value));
        break;
    case 1:
        writeNumber(column, static_cast<double>(boost::get<std::size_t>(value)), false);
        break;
    case 2:
        writeNumber(column, boost::get<double>(value), false);
        break;
    default:
        writeNumber(column, boost::get<Impl::Percentage>(value).value, true);
        break;
    }
}

void XlsxSheetWriter::writeText(std::size_t column, const std::wstring& text)
{
    // An empty text is an empty cell.
    if (text.empty()) {
        return;
    }
    if (text.size() > maxXlsxCellCharacters) {
        throw tooLongXlsxText(m_title, m_column_names[column], m_row, text.size());
    }
    // The narrowing is exact, as addSheet lets at most 16,384 columns through, and the UTF-8
    // temporary lives until the call returns.
    check(m_library.writeString(m_sheet, m_row, static_cast<std::uint16_t>(column), Impl::exportUtf8(text).c_str()),
          column);
}

void XlsxSheetWriter::writeNumber(std::size_t column, double value, bool percent)
{
    // A value that is not finite has no number form: its text, without format.
    if (!std::isfinite(value)) {
        writeText(column, std::isnan(value) ? L"nan" : L"inf");
        return;
    }
    // Excel's percent format multiplies by 100 for display, so 45 is stored as 0.45 and shown as
    // 45%.
    check(m_library.writeNumber(m_sheet, m_row, static_cast<std::uint16_t>(column), percent ? value / 100.0 : value,
                                percent ? m_percent_format : nullptr),
          column);
}

void XlsxSheetWriter::check(int code, std::size_t column) const
{
    // checkTable does not count rows, so a row past the sheet's limit shows up only here, as a
    // code from the library.
    if (code != 0) {
        throw xlsxCellRefusal(m_title, m_column_names[column], m_row,
                              QString::fromStdString(m_library.errorText(code)).toStdWString());
    }
}

XlsxWorkbook::XlsxWorkbook(QString path) : m_path(std::move(path)) {}

XlsxWorkbook::~XlsxWorkbook()
{
    // Only a workbook not yet handed to close() is left to free; save empties m_workbook before
    // closing it.
    if (m_workbook != nullptr) {
        XlsxWriterLibrary::instance().discard(m_workbook);
    }
}

void XlsxWorkbook::checkTable(const std::wstring& title, const Impl::ColumnNames& columnNames,
                              const Impl::Rows& rows) const
{
    // Called only for its exception: a library that cannot be loaded is reported before the table
    // is judged.
    XlsxWriterLibrary::instance();
    // Excel takes "Data" and "data" for the same sheet name, hence the comparison without case.
    const bool taken = std::any_of(m_titles.begin(), m_titles.end(), [&title](const std::wstring& existing) {
        return QString::fromStdWString(existing).compare(QString::fromStdWString(title), Qt::CaseInsensitive) == 0;
    });
    if (!isValidXlsxTitle(title) || taken) {
        throw refusedXlsxTitle(title);
    }
    if (columnNames.size() > maxXlsxColumns) {
        throw LibUtils::RuntimeError(L"Unable to export " + title + L": " + std::to_wstring(columnNames.size()) +
                                     L" columns, more than the 16,384 a sheet holds");
    }
    const auto checkText = [&](const Impl::CellValue& value, std::size_t column, std::size_t row) {
        const auto* text = boost::get<std::wstring>(&value);
        if (text && text->size() > maxXlsxCellCharacters) {
            throw tooLongXlsxText(title, columnNames[column], row, text->size());
        }
    };
    for (std::size_t column = 0; column < columnNames.size(); ++column) {
        checkText(columnNames[column], column, 0);
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size() && column < columnNames.size(); ++column) {
            checkText(rows[row][column], column, row + 1);
        }
    }
}

void XlsxWorkbook::open(const XlsxWriterLibrary& library)
{
    // The file comes first because the library is given its name to write to when the workbook is
    // closed.
    m_file = std::make_unique<SaveFile>(m_path);
    // A temporary file that cannot be made is reported by save(); the sheets are still taken.
    m_file_opened = m_file->openNew();
    m_workbook = library.newWorkbook(QFile::encodeName(m_file->fileName()).constData());
    if (m_workbook == nullptr) {
        throw std::bad_alloc();
    }
    // One format serves the percentages of all sheets; it belongs to the workbook and is freed
    // with it.
    m_percent_format = library.addNumberFormat(m_workbook, xlsxPercentFormatIndex);
    if (m_percent_format == nullptr) {
        throw std::bad_alloc();
    }
}

XlsxSheetWriter XlsxWorkbook::addSheet(const std::wstring& title, const Impl::ColumnNames& columnNames)
{
    // Without rows, only title and headings are tested. This precedes open, so a first title
    // refused here creates no file.
    checkTable(title, columnNames, {});
    const auto& library = XlsxWriterLibrary::instance();
    if (m_titles.empty()) {
        open(library);
    }
    // Fails after a save that closed the workbook, since the titles remain but the workbook is
    // gone.
    VEXOR_EXPECTS(m_workbook != nullptr);
    const std::string name = Impl::exportUtf8(title);
    lxw_worksheet* sheet =
        library.validateSheetName(m_workbook, name.c_str()) == 0 ? library.addWorksheet(m_workbook, name.c_str()) : nullptr;
    if (sheet == nullptr) {
        throw refusedXlsxTitle(title);
    }
    // Recorded only once the sheet exists, so a title the library refused does not count as taken.
    m_titles.push_back(title);
    return XlsxSheetWriter(library, sheet, m_percent_format, title, columnNames);
}

void XlsxWorkbook::save()
{
    const auto unwritable = [this] { return LibUtils::RuntimeError(m_path.toStdWString() + L" is unwritable"); };
    // Without a sheet the library would write one of its own: nothing is written then.
    if (m_workbook == nullptr || !m_file_opened) {
        throw unwritable();
    }
    // The library frees the workbook whatever closing it gave.
    const int closed = XlsxWriterLibrary::instance().close(std::exchange(m_workbook, nullptr));
    // A failed close may leave the temporary file incomplete, so it is given up and never
    // committed.
    if (closed != 0) {
        m_file->cancel();
        throw unwritable();
    }
    // Replaces the target, so it has to come after the library has finished writing.
    if (!m_file->commit()) {
        // The target stays as it was; the new content is not kept beside it.
        m_file->close();
        QFile::remove(m_file->fileName());
        throw unwritable();
    }
}

} // namespace Vostra::LibOrvidQt::IO
