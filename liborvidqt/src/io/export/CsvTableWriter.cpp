/*
 * Turns cells into CSV fields and sends them to a device line by line. Header names and text cells
 * go through csvTextField, numbers go straight to the quoting step, and the constructor and
 * writeRow both hand their joined line to writeLine. The column count taken from the header binds
 * the later rows.
 */
#include "io/export/CsvTableWriter.h"

#include "io/export/ExportText.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <utility>

namespace Vostra::LibOrvidQt::IO {
namespace {

bool startsLikeFormula(const std::string& text)
{
    return !text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos;
}

std::string quotedWhereNeeded(std::string field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char character : field) {
        quoted += character;
        if (character == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

} // namespace

std::string csvTextField(const std::wstring& text)
{
    std::string field = Impl::exportUtf8(text);
    // The apostrophe goes in before quoting so that it lands inside the quotes: =A,1 becomes '=A,1
    // and then "'=A,1".
    if (startsLikeFormula(field)) {
        field.insert(field.begin(), '\'');
    }
    return quotedWhereNeeded(std::move(field));
}

std::string csvField(const Impl::CellValue& value)
{
    if (const auto* text = boost::get<std::wstring>(&value)) {
        return csvTextField(*text);
    }
    // A number skips the apostrophe step, so a double of -1.5 stays -1.500000 although it begins
    // with a minus sign.
    return quotedWhereNeeded(Impl::exportUtf8(Impl::cellText(value)));
}

CsvTableWriter::CsvTableWriter(QIODevice& device, QString path, const Impl::ColumnNames& columnNames)
    : m_device(device), m_path(std::move(path)), m_column_count(columnNames.size())
{
    VEXOR_EXPECTS(!columnNames.empty());
    std::string line;
    for (const auto& name : columnNames) {
        if (!line.empty()) {
            line += ", ";
        }
        line += csvTextField(name);
    }
    writeLine(line);
}

void CsvTableWriter::writeRow(const Impl::Row& row)
{
    VEXOR_EXPECTS(row.size() == m_column_count);
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
        if (column != 0) {
            line += ", ";
        }
        line += csvField(row[column]);
    }
    writeLine(line);
}

void CsvTableWriter::writeLine(const std::string& line)
{
    const std::string bytes = line + '\n';
    // write() gives -1 on failure and may give a short count; either differs from the line's size
    // and throws.
    if (m_device.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        throw LibUtils::RuntimeError(L"Unable to write into " + m_path.toStdWString());
    }
}

} // namespace Vostra::LibOrvidQt::IO
