#pragma once
// The data export: the experiment's tables, each written as a CSV file of the export folder
// and as a sheet of one Excel workbook named after the folder, or both.

#include "libutils/VostraVersion.h"

#include <QDir>
#include <QFile>
#include <QSharedPointer>
#include <QString>

#include <boost/variant.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::LibOrvidQt::IO {
class XlsxWorkbook;
}

namespace Vostra::LibOrvidQt::IO::Impl {

// A value in percent: 25.0 is written "25.000000%" in CSV and as 0.25 in the percentage
// format in the workbook.
struct Percentage {
    double value = 0.0;
};

// One cell: text, integer, real or percentage. Numbers stay numbers in the workbook; in CSV
// they are written in the C locale's form whatever the user's language settings.
using CellValue = boost::variant<std::wstring, std::size_t, double, Percentage>;
using Row = std::vector<CellValue>;
using Rows = std::vector<Row>;
using ColumnNames = std::vector<std::wstring>;

// The cell's own text: the text itself, decimal digits, a real "%f" (six decimals, "."),
// a percentage "%f" followed by "%".
std::wstring cellText(const CellValue& value);

// The file created or truncated, open for writing; RuntimeError "Unable to write into " + path.
QSharedPointer<QFile> openFileForWriting(const QString& path);

// The columns of every droplet-level file: "x-coordinate_in_pixel", "y-coordinate_in_pixel",
// "Chan1_FluoValue" … "Chan<channelCount>_FluoValue" (ascending channel ids), "index".
ColumnNames dropletColumnNames(std::size_t channelCount);

// Empties (removes and makes again) the subfolder `name` of `folder` and enters it;
// RuntimeError "Unable to create directory " + folder + "/" + name when that fails.
void recreateDirectory(QDir& folder, const QString& name);

// One export run over the data set's experiment, into an existing folder. CSV files are
// complete when their table's writeTable returns; the workbook is written by save() only, under
// a temporary name renamed to "<folder name>.xlsx" once it is whole.
//
// Tables are built from the data set as it is, without its lock: the caller keeps the
// experiment unchanged for the run. Data a table cannot hold (a row whose cells do not match
// its columns, a missing record) gives RuntimeError "Unable to export <table>: " + the cause,
// never the end of the process.
class Exporter {
public:
    Exporter(Data::ExperimentDataSet* dataSet, const QDir& target, bool csv, bool excel);
    ~Exporter();
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;

    // The CSV file "<experiment name>_<name>.csv" and/or the sheet `name`; a table without rows
    // has its header only.
    void writeTable(const QString& name, const ColumnNames& columnNames, const Rows& rows);
    // Writes the workbook when there is one: RuntimeError "<path> is unwritable" when it cannot
    // be written or holds no table, an older workbook of that name left as it was.
    void save();

    // "Experiment_Details", "Chamber_Details" and "Results".
    void writeExperimentContextData(const LibUtils::VostraVersion& version);
    void writeChamberContextData();
    void writeResults();
    // "QC_Indicators" and "QC_Advanced".
    void writeQcIndicators();
    void writeAdvancedQcIndicators();
    // "Zone_Details", "Population_Details" and "Signature"; without a signature, RuntimeError
    // "Cannot export CSV/Excel: no signature" and nothing written.
    void writeZoneDetails();
    void writePopulationDetails();
    void writeSignature();

    // Every droplet of every chamber as CSV files in "droplet-level-data/RawData" and, with a
    // compensation applied, "droplet-level-data/CompensatedData" (the folder made afresh):
    // per chamber "<experiment>_<chip>_<chamber>_<kind>.csv" and, per population,
    // "…_<population>_POS_<kind>.csv" and "…_NEG_<kind>.csv", each name part made safe by
    // Data::fileNameComponent (a population whose file name another one has already taken
    // gets "_" + its population number). Raw files hold the stored droplets outside the
    // exclusion polygons, compensated ones the pipeline's droplets; the pipeline's zones route
    // both kinds into the population files. Rows are streamed, chambers written side by side
    // on Qt's global pool. A stored droplet without a value for a channel, or a pipeline that
    // does not follow the stored droplets, gives RuntimeError naming the chamber.
    void writeDropletLevelData();

private:
    Data::ExperimentDataSet* m_data_set;
    QDir m_target;
    bool m_csv;
    std::unique_ptr<XlsxWorkbook> m_workbook;
};

} // namespace Vostra::LibOrvidQt::IO::Impl
