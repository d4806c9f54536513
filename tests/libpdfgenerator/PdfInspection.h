#pragma once
// Reads back the documents the generator writes with poppler's and qpdf's tools: page texts,
// document information, fonts, and where each page's content stream draws texts and pictures;
// and the page the tests lay their documents out on.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace Vostra::LibPdfGenerator::Testing {

// A4 portrait in points, with the report's margins.
constexpr double pageWidth = 595.0;
constexpr double pageHeight = 842.0;
constexpr double left = 40.0;
constexpr double right = 30.0;
constexpr double bottom = 72.0;
constexpr double top = 72.0;
constexpr double printableWidth = pageWidth - left - right;
constexpr double printableHeight = pageHeight - top - bottom;

// Standard output of a tool; an empty optional-like failure is reported through `ok`.
struct ToolOutput {
    bool ok = false;
    QString output;
};
ToolOutput runTool(const QString& program, const QStringList& arguments);

// qpdf's structural check of the file.
bool passesQpdfCheck(const QString& path);

// pdftotext's text of every page, in page order.
QStringList pageTexts(const QString& path);
// The same with pdftotext's layout, which keeps the cells of a table row on one line.
QStringList layoutPageTexts(const QString& path);
QString pdfInfoField(const QString& path, const QString& field);
QStringList embeddedFontLines(const QString& path); // pdffonts' rows

struct ImagePlacement {
    int page = 0; // 1-based
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};
struct TextOrigin {
    int page = 0;
    double x = 0.0;
    double y = 0.0;
};
struct FilledRectangle {
    int page = 0;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};
struct PageContent {
    std::vector<ImagePlacement> images;
    std::vector<TextOrigin> texts;
    std::vector<FilledRectangle> fills;
};
// What the uncompressed content streams draw, read from qpdf's QDF form of the file.
PageContent pageContent(const QString& path);

// A PNG file of the given size and form (QImage format number), one colour.
QString writePng(const QString& folder, const QString& name, int width, int height, int format);

} // namespace Vostra::LibPdfGenerator::Testing
