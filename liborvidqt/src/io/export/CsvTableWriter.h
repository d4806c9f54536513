#pragma once

#include "liborvidqt/io/export/Exporter.h"

#include <QIODevice>
#include <QString>

#include <cstddef>
#include <string>

namespace Vostra::LibOrvidQt::IO {

// Writes one table as CSV lines to a device: UTF-8 without byte-order mark, fields separated
// by ", ", lines ended by "\n". A field holding a comma, a double quote, CR or LF is quoted,
// its quotes doubled; a text (a column name included) beginning with "=", "+", "-", "@", tab
// or CR gets a leading "'", so that no spreadsheet takes it for a formula. Numbers are written
// as they are. A failed write throws RuntimeError "Unable to write into " + path.
class CsvTableWriter {
public:
    // Writes the header line at once; at least one column (contract).
    CsvTableWriter(QIODevice& device, QString path, const Impl::ColumnNames& columnNames);
    // As many cells as columns (contract: the exporter checks it before).
    void writeRow(const Impl::Row& row);

private:
    void writeLine(const std::string& line);

    QIODevice& m_device;
    QString m_path;
    std::size_t m_column_count;
};

// The CSV field of a text or of a number cell's text.
std::string csvTextField(const std::wstring& text);
std::string csvField(const Impl::CellValue& value);

} // namespace Vostra::LibOrvidQt::IO
