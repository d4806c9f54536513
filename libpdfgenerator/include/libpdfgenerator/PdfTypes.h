#pragma once
// The value types of the PDF generator: colours, text styles, alignments and the text blocks of
// page headers and footers. Lengths are PDF points; the origin is the page's bottom-left corner.

#include <optional>
#include <string>
#include <utility>

namespace Vostra::LibPdfGenerator {

struct PdfRgbColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// A text style; an empty std::optional<PdfFont> stands for the document's default style.
struct PdfFont {
    std::wstring family;
    double size = 11.0;
    PdfRgbColor colour;
    bool bold = false;
    bool italic = false;
};

enum class PdfAlignment : int { Left = 0, Center = 1, Right = 2 };
enum class PdfVerticalAlignment : int { Top = 0, Center = 1, Bottom = 2 };

// The text of a page header or footer. A missing box is the margin band of the header or
// footer across the printable width.
struct PdfTextBlock {
    std::wstring text;
    std::optional<PdfFont> font;
    std::optional<std::pair<double, double>> horizontalBox; // x, width
    std::optional<std::pair<double, double>> verticalBox;   // y, height
    PdfAlignment horizontalAlignment = PdfAlignment::Center;
    PdfVerticalAlignment verticalAlignment = PdfVerticalAlignment::Center;
};

// The red, green and blue parts of a colour text PoDoFo understands ("#395A83", "red", ...).
PdfRgbColor colorFromText(const std::string& text);

} // namespace Vostra::LibPdfGenerator
