#include "PdfInspection.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace Vostra::LibPdfGenerator::Testing {

ToolOutput runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAllStandardOutput())};
}

bool passesQpdfCheck(const QString& path)
{
    return runTool("qpdf", {"--check", path}).ok;
}

QStringList pageTexts(const QString& path)
{
    QStringList pages = runTool("pdftotext", {"-enc", "UTF-8", path, "-"}).output.split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

QString pdfInfoField(const QString& path, const QString& field)
{
    const QString info = runTool("pdfinfo", {path}).output;
    const QRegularExpression line("^" + QRegularExpression::escape(field) + ":\\s*(.*)$",
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QStringList embeddedFontLines(const QString& path)
{
    QStringList lines = runTool("pdffonts", {path}).output.split('\n', Qt::SkipEmptyParts);
    return lines.mid(2); // the two heading lines
}

PageContent pageContent(const QString& path)
{
    QTemporaryDir folder;
    const QString plain = folder.filePath("plain.pdf");
    runTool("qpdf", {"--qdf", "--object-streams=disable", path, plain});
    QFile file(plain);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromLatin1(file.readAll());
    PageContent content;
    const QRegularExpression section("%% Contents for page (\\d+)[^\\n]*\\n.*?stream\\n(.*?)endstream",
                                     QRegularExpression::DotMatchesEverythingOption);
    const QString value = "(-?[0-9.]+)";
    const QString gap = "\\s+";
    const QString zero = "-?0(?:\\.0*)?";
    const QRegularExpression image(value + gap + zero + gap + zero + gap + value + gap + value + gap + value + gap +
                                   "cm\\s*/\\w+\\s+Do");
    const QRegularExpression origin(value + gap + value + gap + "Td");
    const QRegularExpression fill(value + gap + value + gap + value + gap + value + gap + "re\\s+f\\b");
    for (auto sections = section.globalMatch(text); sections.hasNext();) {
        const auto match = sections.next();
        const int page = match.captured(1).toInt();
        const QString stream = match.captured(2);
        for (auto found = image.globalMatch(stream); found.hasNext();) {
            const auto m = found.next();
            content.images.push_back({page, m.captured(3).toDouble(), m.captured(4).toDouble(),
                                      m.captured(1).toDouble(), m.captured(2).toDouble()});
        }
        for (auto found = origin.globalMatch(stream); found.hasNext();) {
            const auto m = found.next();
            content.texts.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble()});
        }
        for (auto found = fill.globalMatch(stream); found.hasNext();) {
            const auto m = found.next();
            content.fills.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                                     m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
    }
    return content;
}

QString writePng(const QString& folder, const QString& name, int width, int height, int format)
{
    QImage picture(width, height, static_cast<QImage::Format>(format));
    picture.fill(QColor(40, 90, 160, 200));
    const QString path = folder + "/" + name;
    picture.save(path, "PNG");
    return path;
}

} // namespace Vostra::LibPdfGenerator::Testing
