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

namespace {

QStringList pagesOf(const QString& text)
{
    QStringList pages = text.split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

} // namespace

QStringList pageTexts(const QString& path)
{
    return pagesOf(runTool("pdftotext", {"-enc", "UTF-8", path, "-"}).output);
}

QStringList layoutPageTexts(const QString& path)
{
    return pagesOf(runTool("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"}).output);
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
    // Qt 5 cuts a byte array's Latin-1 text at its first zero byte, and pictures hold many.
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    PageContent content;
    // Each page's content stream, found by plain search.
    const QString marker = QStringLiteral("%% Contents for page ");
    for (int at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + marker.size())) {
        const int numberEnd = text.indexOf(QRegularExpression("[^0-9]"), at + marker.size());
        const int page = text.mid(at + marker.size(), numberEnd - at - marker.size()).toInt();
        const int begin = text.indexOf(QStringLiteral("stream\n"), at);
        const int end = begin < 0 ? -1 : text.indexOf(QStringLiteral("endstream"), begin);
        if (end < 0) {
            break;
        }
        const QString stream = text.mid(begin + 7, end - begin - 7);
        // The operators with their operands, walked token by token: regular expressions run
        // out of match stack on the long streams of table pages.
        const QStringList tokens = stream.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        const auto number = [&tokens](int i) { return tokens[i].toDouble(); };
        for (int i = 0; i < tokens.size(); ++i) {
            const QString& token = tokens[i];
            if (token == "cm" && i >= 6 && i + 2 < tokens.size() && tokens[i + 2] == "Do" &&
                number(i - 5) == 0.0 && number(i - 4) == 0.0) {
                content.images.push_back({page, number(i - 2), number(i - 1), number(i - 6), number(i - 3)});
            } else if (token == "Td" && i >= 2) {
                content.texts.push_back({page, number(i - 2), number(i - 1)});
            } else if (token == "re" && i >= 4 && i + 1 < tokens.size() && tokens[i + 1] == "f") {
                content.fills.push_back({page, number(i - 4), number(i - 3), number(i - 2), number(i - 1)});
            }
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
