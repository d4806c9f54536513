/*
 * Writes tables as CSV files, as sheets of one workbook, or both, and supplies the file and
 * directory helpers that the droplet-level export also uses. writeTable checks the whole table
 * first, then finishes the CSV file, then fills the sheet. CSV files are complete when writeTable
 * returns, while the workbook needs a call to save() after the last table. Failures found here are
 * thrown as RuntimeError.
 */
#include "liborvidqt/io/export/Exporter.h"

#include "io/export/CsvTableWriter.h"
#include "io/export/ExportText.h"
#include "io/export/XlsxWorkbook.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

namespace Vostra::LibOrvidQt::IO::Impl {
namespace {

struct CellTextVisitor : boost::static_visitor<std::wstring> {
    std::wstring operator()(const std::wstring& text) const { return text; }
    std::wstring operator()(std::size_t integer) const { return std::to_wstring(integer); }
    std::wstring operator()(double real) const { return QString::fromLatin1(fixedSixDecimals(real).c_str()).toStdWString(); }
    // The value is not scaled: a double of 12.5 becomes 12.500000%.
    std::wstring operator()(const Percentage& percentage) const { return (*this)(percentage.value) + L'%'; }
};

// Every row as long as the header, before anything is written.
void checkRowLengths(const QString& name, const ColumnNames& columnNames, const Rows& rows)
{
    // This check and the next one establish what CsvTableWriter demands by contract, so bad input
    // ends in a RuntimeError that names the table. Rows are counted from 1 without the header, so
    // rows[0] is reported as row 1.
    if (columnNames.empty()) {
        throw LibUtils::RuntimeError(L"Unable to export " + name.toStdWString() + L": no column");
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].size() != columnNames.size()) {
            throw LibUtils::RuntimeError(L"Unable to export " + name.toStdWString() + L": row " +
                                         std::to_wstring(row + 1) + L" has " + std::to_wstring(rows[row].size()) +
                                         L" cells for " + std::to_wstring(columnNames.size()) + L" columns");
        }
    }
}

void closeChecked(QFile& file, const QString& path)
{
    // QFile buffers its writes, so a full disk may show only at this flush, after the earlier
    // writes have reported success.
    const bool flushed = file.flush();
    file.close();
    if (!flushed || file.error() != QFileDevice::NoError) {
        throw LibUtils::RuntimeError(L"Unable to write into " + path.toStdWString());
    }
}

} // namespace

std::wstring cellText(const CellValue& value)
{
    return boost::apply_visitor(CellTextVisitor{}, value);
}

QSharedPointer<QFile> openFileForWriting(const QString& path)
{
    auto file = QSharedPointer<QFile>::create(path);
    // Truncate drops the content of an existing file at once, not when the first bytes arrive.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw LibUtils::RuntimeError(L"Unable to write into " + path.toStdWString());
    }
    return file;
}

// On return folder points at the new, empty directory, so a caller that still needs the parent
// passes a copy. Whatever the old directory held is deleted.
void recreateDirectory(QDir& folder, const QString& name)
{
    const QString path = folder.absolutePath() + QLatin1Char('/') + name;
    QDir existing(path);
    if (existing.exists()) {
        existing.removeRecursively();
    }
    // mkdir fails on a directory that already exists, so one that could not be removed above also
    // ends in the exception.
    if (!folder.mkdir(name) || !folder.cd(name)) {
        throw LibUtils::RuntimeError(L"Unable to create directory " + path.toStdWString());
    }
}

// The data set is kept as a plain pointer and must outlive the exporter. The workbook is named
// after the target directory and placed inside it: a target Run7 gets Run7/Run7.xlsx. Without
// excel m_workbook stays null, which the other methods test.
Exporter::Exporter(Data::ExperimentDataSet* dataSet, const QDir& target, bool csv, bool excel)
    : m_data_set(dataSet), m_target(target), m_csv(csv)
{
    VEXOR_EXPECTS(m_data_set != nullptr);
    VEXOR_EXPECTS(m_target.exists());
    if (excel) {
        m_workbook = std::make_unique<XlsxWorkbook>(m_target.absoluteFilePath(m_target.dirName() + QStringLiteral(".xlsx")));
    }
}

Exporter::~Exporter() = default;

void Exporter::writeTable(const QString& name, const ColumnNames& columnNames, const Rows& rows)
{
    checkRowLengths(name, columnNames, rows);
    // The workbook checks the table before the CSV file is opened, so a table it rejects by
    // throwing leaves no CSV file behind.
    if (m_workbook) {
        m_workbook->checkTable(name.toStdWString(), columnNames, rows);
    }
    if (m_csv) {
        const std::wstring fileName =
            Data::fileNameComponent(m_data_set->experiment().name()) + L'_' + name.toStdWString() + L".csv";
        const QString path = m_target.absoluteFilePath(QString::fromStdWString(fileName));
        const auto file = openFileForWriting(path);
        // The constructor already writes the header, so a table without rows still gives a file
        // with one line.
        CsvTableWriter writer(*file, path, columnNames);
        for (const auto& row : rows) {
            writer.writeRow(row);
        }
        closeChecked(*file, path);
    }
    if (m_workbook) {
        auto sheet = m_workbook->addSheet(name.toStdWString(), columnNames);
        for (const auto& row : rows) {
            sheet.appendRow(row);
        }
    }
}

void Exporter::save()
{
    if (m_workbook) {
        m_workbook->save();
    }
}

} // namespace Vostra::LibOrvidQt::IO::Impl
