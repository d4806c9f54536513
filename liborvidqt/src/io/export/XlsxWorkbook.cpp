#include "io/export/XlsxWorkbook.h"

#include "io/export/ExportText.h"
#include "liborvidqt/io/SaveFile.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace Vostra::LibOrvidQt::IO {
namespace {

// What a cell and a sheet title may hold.
constexpr std::size_t maxCellCharacters = 32767;
constexpr std::size_t maxTitleCharacters = 31;
// The cell format of percentages: the built-in number format 9 ("0%").
constexpr const char* percentStyle = "1";

const char* const mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const relationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

std::string escapedXml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        switch (character) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        // A parser would read a bare CR as LF.
        case '\r': escaped += "&#13;"; break;
        default: escaped += character;
        }
    }
    return escaped;
}

// "A", "B", … "Z", "AA", … for the 0-based column.
std::string columnLetters(std::size_t column)
{
    std::string letters;
    for (std::size_t rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    }
    return letters;
}

std::string cellReference(std::size_t column, std::size_t row)
{
    return columnLetters(column) + std::to_string(row + 1);
}

// The shortest text that reads back as the same double, in the C locale's form.
std::string numberText(double value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string contentTypes(std::size_t sheets)
{
    std::string xml = std::string(xmlDeclaration) +
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/xl/workbook.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (std::size_t sheet = 1; sheet <= sheets; ++sheet) {
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(sheet) +
               ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    xml += "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "<Override PartName=\"/xl/sharedStrings.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
           "</Types>";
    return xml;
}

std::string packageRelationships()
{
    return std::string(xmlDeclaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

std::string workbookXml(const std::deque<XlsxSheet>& sheets)
{
    std::string xml = std::string(xmlDeclaration) + "<workbook xmlns=\"" + mainNamespace + "\" xmlns:r=\"" +
                      relationshipNamespace + "\"><bookViews><workbookView/></bookViews><sheets>";
    for (std::size_t sheet = 1; sheet <= sheets.size(); ++sheet) {
        xml += "<sheet name=\"" + escapedXml(Impl::exportUtf8(sheets[sheet - 1].title)) + "\" sheetId=\"" +
               std::to_string(sheet) + "\" r:id=\"rId" + std::to_string(sheet) + "\"/>";
    }
    return xml + "</sheets></workbook>";
}

std::string workbookRelationships(std::size_t sheets)
{
    std::string xml = std::string(xmlDeclaration) +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    for (std::size_t sheet = 1; sheet <= sheets; ++sheet) {
        xml += "<Relationship Id=\"rId" + std::to_string(sheet) + "\" Type=\"" + type +
               "worksheet\" Target=\"worksheets/sheet" + std::to_string(sheet) + ".xml\"/>";
    }
    xml += "<Relationship Id=\"rId" + std::to_string(sheets + 1) + "\" Type=\"" + type +
           "styles\" Target=\"styles.xml\"/>";
    xml += "<Relationship Id=\"rId" + std::to_string(sheets + 2) + "\" Type=\"" + type +
           "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    return xml + "</Relationships>";
}

std::string stylesXml()
{
    return std::string(xmlDeclaration) + "<styleSheet xmlns=\"" + mainNamespace +
           "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"9\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
}

std::string sharedStringsXml(const XlsxSharedStrings& strings)
{
    std::string xml = std::string(xmlDeclaration) + "<sst xmlns=\"" + mainNamespace + "\" count=\"" +
                      std::to_string(strings.referenceCount()) + "\" uniqueCount=\"" +
                      std::to_string(strings.inOrder().size()) + "\">";
    for (const auto* text : strings.inOrder()) {
        xml += "<si><t xml:space=\"preserve\">" + escapedXml(*text) + "</t></si>";
    }
    return xml + "</sst>";
}

std::string worksheetXml(const XlsxSheet& sheet)
{
    return std::string(xmlDeclaration) + "<worksheet xmlns=\"" + mainNamespace + "\" xmlns:r=\"" +
           relationshipNamespace +
           "\"><sheetViews><sheetView workbookViewId=\"0\">"
           "<pane xSplit=\"1\" ySplit=\"1\" topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\"/>"
           "<selection pane=\"topRight\"/><selection pane=\"bottomLeft\"/>"
           "<selection pane=\"bottomRight\" activeCell=\"B2\" sqref=\"B2\"/></sheetView></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>" +
           sheet.rowsXml + "</sheetData></worksheet>";
}

bool isValidTitle(const std::wstring& title)
{
    return !title.empty() && title.size() <= maxTitleCharacters && title.find_first_of(L"[]:*?/\\") == std::wstring::npos;
}

LibUtils::RuntimeError tooLongText(const std::wstring& table, const std::wstring& column, std::size_t row,
                                   std::size_t length)
{
    return LibUtils::RuntimeError(L"Unable to export " + table + L": column " + column + L", row " +
                                  std::to_wstring(row + 1) + L": a text of " + std::to_wstring(length) +
                                  L" characters, more than the 32,767 a cell holds");
}

bool writeEntry(QuaZip& archive, const QString& name, const std::string& bytes)
{
    QuaZipFile entry(&archive);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) {
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    const bool complete = entry.write(bytes.data(), size) == size;
    entry.close();
    return complete && entry.getZipError() == 0;
}

} // namespace

std::size_t XlsxSharedStrings::indexOf(const std::string& utf8)
{
    ++m_references;
    const auto [found, added] = m_indexes.emplace(utf8, m_order.size());
    if (added) {
        m_order.push_back(&found->first);
    }
    return found->second;
}

XlsxSheetWriter::XlsxSheetWriter(XlsxSheet& sheet, XlsxSharedStrings& strings, const Impl::ColumnNames& columnNames)
    : m_sheet(sheet), m_strings(strings), m_column_names(columnNames)
{
    m_sheet.rowsXml += "<row r=\"1\">";
    for (std::size_t column = 0; column < m_column_names.size(); ++column) {
        writeText(column, m_column_names[column]);
    }
    m_sheet.rowsXml += "</row>";
    ++m_row;
}

void XlsxSheetWriter::appendRow(const Impl::Row& row)
{
    VEXOR_EXPECTS(row.size() == m_column_names.size());
    m_sheet.rowsXml += "<row r=\"" + std::to_string(m_row + 1) + "\">";
    for (std::size_t column = 0; column < row.size(); ++column) {
        writeCell(column, row[column]);
    }
    m_sheet.rowsXml += "</row>";
    ++m_row;
}

void XlsxSheetWriter::writeCell(std::size_t column, const Impl::CellValue& value)
{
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
    if (text.size() > maxCellCharacters) {
        throw tooLongText(m_sheet.title, m_column_names[column], m_row, text.size());
    }
    m_sheet.rowsXml += "<c r=\"" + cellReference(column, m_row) + "\" t=\"s\"><v>" +
                       std::to_string(m_strings.indexOf(Impl::exportUtf8(text))) + "</v></c>";
}

void XlsxSheetWriter::writeNumber(std::size_t column, double value, bool percent)
{
    // A value that is not finite has no number form: its text, without format.
    if (!std::isfinite(value)) {
        writeText(column, std::isnan(value) ? L"nan" : L"inf");
        return;
    }
    m_sheet.rowsXml += "<c r=\"" + cellReference(column, m_row) + "\"" +
                       (percent ? std::string(" s=\"") + percentStyle + "\"" : std::string()) + "><v>" +
                       numberText(percent ? value / 100.0 : value) + "</v></c>";
}

XlsxWorkbook::XlsxWorkbook(QString path) : m_path(std::move(path)) {}

XlsxWorkbook::~XlsxWorkbook() = default;

void XlsxWorkbook::checkTable(const std::wstring& title, const Impl::ColumnNames& columnNames,
                              const Impl::Rows& rows) const
{
    const bool taken = std::any_of(m_sheets.begin(), m_sheets.end(), [&title](const XlsxSheet& sheet) {
        return QString::fromStdWString(sheet.title).compare(QString::fromStdWString(title), Qt::CaseInsensitive) == 0;
    });
    if (!isValidTitle(title) || taken) {
        throw LibUtils::RuntimeError(L"Unable to export " + title + L": no sheet of that name can be added");
    }
    const auto checkText = [&](const Impl::CellValue& value, std::size_t column, std::size_t row) {
        const auto* text = boost::get<std::wstring>(&value);
        if (text && text->size() > maxCellCharacters) {
            throw tooLongText(title, columnNames[column], row, text->size());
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

XlsxSheetWriter XlsxWorkbook::addSheet(const std::wstring& title, const Impl::ColumnNames& columnNames)
{
    checkTable(title, columnNames, {});
    m_sheets.push_back({title, {}});
    return XlsxSheetWriter(m_sheets.back(), m_strings, columnNames);
}

void XlsxWorkbook::save()
{
    const auto unwritable = [this] { return LibUtils::RuntimeError(m_path.toStdWString() + L" is unwritable"); };
    if (m_sheets.empty()) {
        throw unwritable();
    }
    SaveFile file(m_path);
    if (!file.openNew()) {
        throw unwritable();
    }
    bool written = false;
    {
        QuaZip archive;
        archive.setIoDevice(&file);
        archive.setUtf8Enabled(true);
        if (archive.open(QuaZip::mdCreate)) {
            written = writeEntry(archive, QStringLiteral("[Content_Types].xml"), contentTypes(m_sheets.size())) &&
                      writeEntry(archive, QStringLiteral("_rels/.rels"), packageRelationships()) &&
                      writeEntry(archive, QStringLiteral("xl/workbook.xml"), workbookXml(m_sheets)) &&
                      writeEntry(archive, QStringLiteral("xl/_rels/workbook.xml.rels"),
                                 workbookRelationships(m_sheets.size())) &&
                      writeEntry(archive, QStringLiteral("xl/styles.xml"), stylesXml()) &&
                      writeEntry(archive, QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml(m_strings));
            for (std::size_t sheet = 0; written && sheet < m_sheets.size(); ++sheet) {
                written = writeEntry(archive, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet + 1),
                                     worksheetXml(m_sheets[sheet]));
            }
            archive.close();
            written = written && archive.getZipError() == 0;
        }
    }
    // The zip library closes its device; the save file is reopened to make its bytes durable.
    if (written && !file.isOpen()) {
        written = file.open(QIODevice::ReadWrite);
    }
    if (!written) {
        file.cancel();
        throw unwritable();
    }
    if (!file.commit()) {
        // The target stays as it was; the new content is not kept beside it.
        file.close();
        QFile::remove(file.fileName());
        throw unwritable();
    }
}

} // namespace Vostra::LibOrvidQt::IO
