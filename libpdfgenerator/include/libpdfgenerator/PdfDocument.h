#pragma once
// One PDF file written from a flow of paragraphs, pictures and tables placed top to bottom inside
// the page margins, with page breaks as needed, and a header and footer drawn on every page when
// the document is closed. Nothing is written before `close`; the file appears only once it has
// been written whole.

#include "libpdfgenerator/PdfTypes.h"

#include "libutils/Pimpl.h"

#include <optional>
#include <string>

namespace PoDoFo {
class PdfFont;
class PdfPage;
class PdfTableModel;
}

namespace Vostra::LibPdfGenerator {

namespace Impl {
class PdfDocument;
}

// Page size codes: 0 A0 ... 6 A6, 7 Letter, 8 Legal, 9 Tabloid; orientation 1 is landscape.
class PdfDocument {
public:
    PdfDocument(const std::wstring& output_path, double left_margin, double right_margin,
                double bottom_margin, double top_margin, const std::wstring& author,
                const std::wstring& title, int page_size, int orientation);
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;
    virtual ~PdfDocument();

    void addText(const std::wstring& text, const std::optional<PdfFont>& style);
    void addImage(const std::wstring& image_path, std::optional<double> width,
                  std::optional<double> height, bool interpolate, PdfAlignment alignment);
    // `column_widths`: `columns` widths, or null for equal shares of the printable width.
    void addTable(PoDoFo::PdfTableModel& model, int columns, int rows, const double* column_widths);
    PoDoFo::PdfPage* newPage();

    // An empty image path removes the picture.
    void setHeader(const PdfTextBlock& block, const std::wstring& image_path);
    void setFooter(const PdfTextBlock& block, const std::wstring& image_path, bool page_numbers);

    // The PoDoFo font of a style, sized; the default style for an empty optional.
    PoDoFo::PdfFont* getFont(const std::optional<PdfFont>& style);

    // Draws headers and footers and writes the file; a second call does nothing.
    void close();

    // The style an empty optional stands for.
    static PdfFont defaultStyle();

private:
    etl::utils::pimpl<Impl::PdfDocument> m_impl;
};

} // namespace Vostra::LibPdfGenerator
