#include "ExportReadBack.h"
#include "testsupport/TestProgramPaths.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <iostream>

namespace ExportTests {

nlohmann::json readBack(const QString& folder)
{
    QString output;
    const int code = runProgram(
        QStringLiteral("/usr/bin/python3"),
        {Vostra::TestSupport::pathFromTestProgram(VEXOR_EXPORT_READERS "/dump_export.py"), folder}, {}, &output);
    EXPECT_EQ(code, 0) << "the reader failed on " << folder.toStdString();
    if (code != 0) {
        return nullptr;
    }
    return nlohmann::json::parse(output.toStdString());
}

nlohmann::json readCsvTree(const QString& folder)
{
    QString output;
    const int code = runProgram(
        QStringLiteral("/usr/bin/python3"),
        {Vostra::TestSupport::pathFromTestProgram(VEXOR_EXPORT_READERS "/dump_csv_tree.py"), folder}, {}, &output);
    EXPECT_EQ(code, 0) << "the reader failed on " << folder.toStdString();
    if (code != 0) {
        return nullptr;
    }
    return nlohmann::json::parse(output.toStdString());
}

const nlohmann::json* sheetOf(const nlohmann::json& workbook, const std::string& title)
{
    for (const auto& sheet : workbook.at("sheets")) {
        if (sheet.at("title") == title) {
            return &sheet;
        }
    }
    return nullptr;
}

int columnOf(const nlohmann::json& header, const std::string& name)
{
    for (std::size_t column = 0; column < header.size(); ++column) {
        const auto& cell = header[column];
        const auto& text = cell.is_object() ? cell.value("v", nlohmann::json()) : cell;
        if (text.is_string() && text == name) {
            return static_cast<int>(column);
        }
    }
    return -1;
}

int runProgram(const QString& program, const QStringList& arguments, const QStringList& environment,
               QString* output)
{
    QProcess process;
    auto variables = QProcessEnvironment::systemEnvironment();
    for (const auto& entry : environment) {
        const int equals = entry.indexOf(QLatin1Char('='));
        variables.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setProcessEnvironment(variables);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output) {
        *output = QString::fromUtf8(process.readAllStandardOutput());
    }
    const QByteArray errors = process.readAllStandardError();
    if (!errors.isEmpty()) {
        std::cerr << errors.toStdString();
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace ExportTests
