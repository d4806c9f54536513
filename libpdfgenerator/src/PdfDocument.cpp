/*
 * Lays out a PDF from top to bottom with PoDoFo and writes it to disk on close. The public
 * PdfDocument forwards to Impl::PdfDocument, mostly through Impl::guarded, which turns PoDoFo's
 * errors into std::runtime_error. Text, images and tables share m_cursor, the height down to which
 * the current page is filled, and go on to a new page at the bottom margin. Header and footer are
 * only stored by their setters; close draws them on every page, since "Page 1/3" needs the final
 * page count. All content therefore has to be added before close.
 */
#include "libpdfgenerator/PdfDocument.h"

#include "CompleteFileWrite.h"
#include "EnumError.h"
#include "FontLookup.h"
#include "PngPassThrough.h"
#include "PodofoGuard.h"

#include "libpdfgenerator/PodofoConversions.h"

#include "libutils/TextConversion.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#ifndef VEXOR_PDF_PRODUCER
// Goes into the document information as the producer; a build can define its own value.
#define VEXOR_PDF_PRODUCER "Zephral Vexor"
#endif

namespace Vostra::LibPdfGenerator {

namespace Impl {

namespace {

// Any code outside 0 to 9 ends in std::runtime_error, so a document is not started with a guessed
// size.
PoDoFo::EPdfPageSize pageSizeOf(int code)
{
    switch (code) {
    case 0: return PoDoFo::ePdfPageSize_A0;
    case 1: return PoDoFo::ePdfPageSize_A1;
    case 2: return PoDoFo::ePdfPageSize_A2;
    case 3: return PoDoFo::ePdfPageSize_A3;
    case 4: return PoDoFo::ePdfPageSize_A4;
    case 5: return PoDoFo::ePdfPageSize_A5;
    case 6: return PoDoFo::ePdfPageSize_A6;
    case 7: return PoDoFo::ePdfPageSize_Letter;
    case 8: return PoDoFo::ePdfPageSize_Legal;
    case 9: return PoDoFo::ePdfPageSize_Tabloid;
    default: throwUnknownEnumValue();
    }
}

// Rewinds first, because the caller has already read the signature. A failed seek or read gives an
// empty string, which passThroughPngRows refuses, so the picture then goes to PoDoFo's reader.
std::string readWholeFile(std::ifstream& file)
{
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0U, '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file ? bytes : std::string();
}

// PNG pictures of the usual forms keep their own compressed rows; the others are read by PoDoFo.
std::unique_ptr<PoDoFo::PdfImage> loadImage(PoDoFo::PdfDocument& document, const std::wstring& path)
{
    auto image = std::make_unique<PoDoFo::PdfImage>(&document);
    const std::string utf8Path = LibUtils::wideToUtf8(path);
    std::optional<PngRows> rows;
    if (std::ifstream probe(utf8Path, std::ios::binary); probe) {
        char signature[4] = {};
        // Only a cheap test to avoid reading other formats whole; passThroughPngRows checks the
        // full signature, first byte included.
        if (probe.read(signature, 4) && signature[1] == 'P' && signature[2] == 'N' && signature[3] == 'G') {
            rows = passThroughPngRows(readWholeFile(probe));
        }
    }
    if (!rows) {
        image->LoadFromFile(utf8Path.c_str());
        return image;
    }
    // SetImageDataRaw stores the bytes as they are, so the colour space, the filter and its
    // parameters have to be set by hand to match them.
    image->SetImageColorSpace(rows->colours == 3 ? PoDoFo::ePdfColorSpace_DeviceRGB : PoDoFo::ePdfColorSpace_DeviceGray);
    PoDoFo::PdfDictionary& dictionary = image->GetObject()->GetDictionary();
    dictionary.AddKey(PoDoFo::PdfName::KeyFilter, PoDoFo::PdfName("FlateDecode"));
    PoDoFo::PdfDictionary decoding;
    // Predictor 15 announces PNG rows, each led by its own filter byte. The other three entries
    // give the row length: 100 RGB pixels of 8 bits make 300 bytes after the filter byte.
    decoding.AddKey("Predictor", static_cast<PoDoFo::pdf_int64>(15));
    decoding.AddKey("Colors", static_cast<PoDoFo::pdf_int64>(rows->colours));
    decoding.AddKey("BitsPerComponent", static_cast<PoDoFo::pdf_int64>(8));
    decoding.AddKey("Columns", static_cast<PoDoFo::pdf_int64>(rows->width));
    dictionary.AddKey("DecodeParms", decoding);
    PoDoFo::PdfMemoryInputStream stream(rows->deflatedRows.data(), static_cast<PoDoFo::pdf_long>(rows->deflatedRows.size()));
    image->SetImageDataRaw(rows->width, rows->height, 8, &stream);
    return image;
}

} // namespace

// Coordinates are PDF's own, counted from the lower left corner of the page, so moving down the
// page lowers y. The painter's current page is the one being filled, and the size helpers at the
// end of the class ask that page.
class PdfDocument {
public:
    PdfDocument(const std::wstring& output_path, double left, double right, double bottom, double top,
                const std::wstring& author, const std::wstring& title, int page_size, int orientation)
        : m_outputPath(output_path), m_leftMargin(left), m_rightMargin(right), m_topMargin(top),
          m_bottomMargin(bottom), m_fonts(m_document)
    {
        // Orientation 1 is landscape and any other value portrait. Later pages copy the size of
        // this one through newPage.
        PoDoFo::PdfPage* first =
            m_document.CreatePage(PoDoFo::PdfPage::CreateStandardPageSize(pageSizeOf(page_size), orientation == 1));
        if (first == nullptr) {
            throw std::runtime_error("Pdf error: Unable to create the first page");
        }
        m_painter.SetPage(first);
        m_cursor = first->GetPageSize().GetHeight() - m_topMargin;
        applyStyle(std::nullopt);
        PoDoFo::PdfInfo* information = m_document.GetInfo();
        if (!author.empty()) {
            information->SetAuthor(toPdfString(author));
        }
        if (!title.empty()) {
            information->SetTitle(toPdfString(title));
        }
        information->SetProducer(PoDoFo::PdfString(VEXOR_PDF_PRODUCER));
    }

    ~PdfDocument()
    {
        if (!m_pagesFinished) {
            // Ends the open page's content so that PoDoFo's painter parts quietly; nothing is written.
            try {
                m_painter.FinishPage();
            } catch (...) {
            }
        }
    }

    // Wraps the text to the printable width and draws it line by line from the cursor down. The
    // style is applied first because PoDoFo measures the wrapping with the painter's current font;
    // on normal return the default style is back in place.
    void addText(const std::wstring& text, const std::optional<PdfFont>& style)
    {
        applyStyle(style);
        const std::vector<PoDoFo::PdfString> lines =
            m_painter.GetMultiLineTextAsLines(printableWidth(), toPdfString(text), true);
        if (lines.empty()) {
            applyStyle(std::nullopt);
            return;
        }
        const PoDoFo::PdfFontMetrics* metrics = m_painter.GetFont()->GetFontMetrics();
        const double ascent = metrics->GetAscent();
        const double descent = metrics->GetDescent();
        const double spacing = metrics->GetLineSpacing();
        // PoDoFo gives the descent as a negative number, so this is half of the spacing that
        // ascent and descent leave over. With ascent 10, descent -2 and spacing 14 it is 1; a
        // cursor at 800 puts the first baseline at 789.
        const double halfLeading = (spacing - ascent + descent) / 2.0;
        double baseline = m_cursor - (ascent + halfLeading);
        double lastBaseline = baseline;
        for (const PoDoFo::PdfString& line : lines) {
            // A baseline exactly on the bottom margin still stays on this page. After a break the
            // style is applied again, because the content of a new page starts with PDF's initial
            // graphics state, black included.
            if (baseline < m_bottomMargin) {
                newPage();
                applyStyle(style);
                baseline = pageHeight() - m_topMargin - (ascent + halfLeading);
            }
            // An empty line draws nothing but still takes its spacing, which keeps blank lines in
            // the text visible.
            if (line.GetCharacterLength() > 0) {
                m_painter.DrawText(m_leftMargin, baseline, line);
            }
            lastBaseline = baseline;
            baseline -= spacing;
        }
        // Moves from the last baseline to the lower edge of its line: in the example above 789 - 1
        // - 2 = 786, exactly one spacing of 14 below the start. lastBaseline is needed because
        // baseline has already stepped on to the next line.
        m_cursor = lastBaseline - halfLeading + descent;
        applyStyle(std::nullopt);
    }

    // Places a picture below the cursor. Requested sizes are checked before the file is read, so a
    // size that is too large fails without adding an image to the document.
    void addImage(const std::wstring& path, std::optional<double> width, std::optional<double> height,
                  bool interpolate, PdfAlignment alignment)
    {
        const double printableW = printableWidth();
        const double printableH = printableHeight();
        if (width && *width > printableW) {
            throw std::runtime_error("Image width is too large for the page");
        }
        if (height && *height > printableH) {
            throw std::runtime_error("Image height is too large for the page");
        }
        const std::unique_ptr<PoDoFo::PdfImage> image = loadImage(m_document, path);
        image->SetInterpolate(interpolate);
        const double ownWidth = image->GetWidth();
        const double ownHeight = image->GetHeight();
        double w = 0.0;
        double h = 0.0;
        // With both sizes given the picture is stretched to them; with one, the other follows from
        // the picture's proportions: 400 by 200 pixels at width 100 becomes 50 high.
        if (width && height) {
            w = *width;
            h = *height;
        } else if (width) {
            w = *width;
            h = ownHeight / ownWidth * w;
        } else if (height) {
            h = *height;
            w = h / (ownHeight / ownWidth);
        } else {
            // The smaller factor fits the picture into the printable area and also enlarges small
            // ones: 100 by 50 pixels in an area of 500 by 700 gives min(14, 5) = 5, so 500 by 250.
            const double scale = std::min(printableH / ownHeight, printableW / ownWidth);
            w = ownWidth * scale;
            h = ownHeight * scale;
        }
        // y is the lower edge of the picture, as DrawImage expects. If it falls under the bottom
        // margin, newPage resets m_cursor, and y has to be taken from it again.
        double y = m_cursor - h;
        if (y < m_bottomMargin) {
            newPage();
            y = m_cursor - h;
        }
        double x = 0.0;
        switch (alignment) {
        case PdfAlignment::Left:
            x = m_leftMargin;
            break;
        case PdfAlignment::Center:
            x = m_leftMargin + (printableW - w) / 2.0;
            break;
        case PdfAlignment::Right:
            x = pageWidth() - m_rightMargin - w;
            break;
        }
        // DrawImage takes scale factors on the pixel size, not a target size. The PdfImage may go
        // at the end of this method, as its PDF object belongs to the document.
        m_painter.DrawImage(x, y, image.get(), w / ownWidth, h / ownHeight);
        m_cursor = y;
    }

    // Measures all cells to fix the row heights, then lets PoDoFo draw the table and break it
    // across pages. If column_widths is not null, it must point to at least as many values as
    // there are columns. A table without rows or columns leaves the page and the cursor untouched.
    void addTable(PoDoFo::PdfTableModel& model, int columns, int rows, const double* column_widths)
    {
        if (columns <= 0 || rows <= 0) {
            return;
        }
        PoDoFo::PdfTable table(columns, rows);
        table.SetModel(&model);
        // Without given widths the printable width is shared equally: 500 over 4 columns is 125
        // each. The measuring loop needs these numbers even when PoDoFo works out the columns from
        // the table width.
        std::vector<double> widths(static_cast<std::size_t>(columns), printableWidth() / columns);
        if (column_widths != nullptr) {
            widths.assign(column_widths, column_widths + columns);
            table.SetColumnWidths(widths.data());
        } else {
            table.SetTableWidth(printableWidth());
        }
        std::vector<double> heights(static_cast<std::size_t>(rows), 0.0);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // Each cell is measured in its own font, the one it is drawn in.
                PoDoFo::PdfFont* font = model.GetFont(column, row);
                // The painter wraps with its current font, so the cell's font must be set before
                // the lines are counted.
                m_painter.SetFont(font);
                const auto lineCount = m_painter
                                           .GetMultiLineTextAsLines(widths[static_cast<std::size_t>(column)] - 2.0,
                                                                    model.GetText(column, row), true)
                                           .size();
                // The tallest cell decides the row: three lines at spacing 13 beside one line at
                // spacing 20 give a height of 39.
                heights[static_cast<std::size_t>(row)] =
                    std::max(heights[static_cast<std::size_t>(row)],
                             static_cast<double>(lineCount) * font->GetFontMetrics()->GetLineSpacing());
            }
        }
        // Measuring leaves the font of the last cell in the painter; this puts the default style
        // back before drawing.
        applyStyle(std::nullopt);
        table.SetRowHeights(heights.data());
        table.SetAutoPageBreak(true, &PdfDocument::newTablePage, this);
        double lastX = 0.0;
        double lastY = m_cursor;
        // The printable area from the first page on: rows stay out of the footer band there too.
        table.Draw(m_leftMargin, m_cursor, &m_painter, printableArea(), &lastX, &lastY);
        // On a page break newTablePage has already moved m_cursor to the top of the new page;
        // lastY replaces that with the end of the table on its last page.
        m_cursor = lastY;
    }

    // Appends a page of the current page's size, makes it the painter's page and puts the cursor
    // under its top margin. Callers that hold a y position or need a colour must set them again
    // afterwards.
    PoDoFo::PdfPage* newPage()
    {
        const PoDoFo::PdfRect size = m_painter.GetPage()->GetPageSize();
        PoDoFo::PdfPage* page = m_document.CreatePage(size);
        if (page == nullptr) {
            throw PoDoFo::PdfError(PoDoFo::ePdfError_InvalidHandle, __FILE__, __LINE__);
        }
        m_painter.SetPage(page);
        m_cursor = page->GetPageSize().GetHeight() - m_topMargin;
        return page;
    }

    // Only stores the header; a later call replaces it, and pages that already exist get it too.
    // The image is loaded first, so if that throws, the previous header stays whole.
    void setHeader(const PdfTextBlock& block, const std::wstring& image_path)
    {
        m_headerImage = image_path.empty() ? nullptr : loadImage(m_document, image_path);
        m_header = block;
    }

    void setFooter(const PdfTextBlock& block, const std::wstring& image_path, bool page_numbers)
    {
        m_footerImage = image_path.empty() ? nullptr : loadImage(m_document, image_path);
        m_footer = block;
        m_pageNumbers = page_numbers;
    }

    // The outer class is named in full because inside Impl the plain name PdfDocument means this
    // class. The returned font is shared with the painter's own lookups.
    PoDoFo::PdfFont* font(const std::optional<PdfFont>& style)
    {
        return m_fonts.font(style.value_or(LibPdfGenerator::PdfDocument::defaultStyle()));
    }

    void close()
    {
        if (m_closed) {
            return;
        }
        if (!m_pagesFinished) {
            drawPageFurniture();
            // Set before the write, while m_closed is set after it: if writing fails, a second
            // close writes again without drawing headers and footers twice. Once m_closed is set,
            // further calls do nothing.
            m_pagesFinished = true;
        }
        writeCompleteFile(LibUtils::wideToUtf8(m_outputPath),
                          [this](PoDoFo::PdfOutputDevice& device) { m_document.Write(&device); });
        m_closed = true;
    }

private:
    // Footers and headers on every page, then every page finished; done once, also when a
    // write fails and close is called again.
    void drawPageFurniture()
    {
        PoDoFo::PdfCanvas* current = m_painter.GetPage();
        const int pageCount = m_document.GetPageCount();
        for (int index = 0; index < pageCount; ++index) {
            PoDoFo::PdfPage* page = m_document.GetPage(index);
            m_painter.SetPage(page);
            const PoDoFo::PdfRect size = page->GetPageSize();
            if (m_footerImage) {
                // Stretches the image over the full page width and the height of the bottom
                // margin, without regard to its proportions: a 300 pixel wide image on a page 600
                // wide gets the factor 2.
                m_painter.DrawImage(0.0, 0.0, m_footerImage.get(), size.GetWidth() / m_footerImage->GetWidth(),
                                    m_bottomMargin / m_footerImage->GetHeight());
            }
            std::wstring text = m_footer.text;
            if (m_pageNumbers) {
                // Appended directly to the footer text, so any separator must be part of that
                // text. With numbers on, a footer without text is still drawn.
                text += L"Page " + std::to_wstring(index + 1) + L"/" + std::to_wstring(pageCount);
            }
            drawBlock(m_footer, text, {0.0, m_bottomMargin});
        }
        for (int index = 0; index < pageCount; ++index) {
            PoDoFo::PdfPage* page = m_document.GetPage(index);
            m_painter.SetPage(page);
            const PoDoFo::PdfRect size = page->GetPageSize();
            if (m_headerImage) {
                m_painter.DrawImage(0.0, size.GetHeight() - m_topMargin, m_headerImage.get(),
                                    size.GetWidth() / m_headerImage->GetWidth(),
                                    m_topMargin / m_headerImage->GetHeight());
            }
            drawBlock(m_header, m_header.text, {size.GetHeight() - m_topMargin, m_topMargin});
        }
        m_painter.SetPage(current);
        for (int index = 0; index < pageCount; ++index) {
            // FinishPage works on the painter's current page, so each page is selected before it
            // is finished.
            m_painter.SetPage(m_document.GetPage(index));
            m_painter.FinishPage();
        }
    }

    // PoDoFo calls this through a plain function pointer, so the document comes in through custom,
    // as passed to SetAutoPageBreak. The clip rectangle has to be set to the new page's printable
    // area for the rows that follow.
    static PoDoFo::PdfPage* newTablePage(PoDoFo::PdfRect& clip, void* custom)
    {
        auto* self = static_cast<PdfDocument*>(custom);
        PoDoFo::PdfPage* page = self->newPage();
        clip = self->printableArea();
        return page;
    }

    // Boxes are pairs of start and extent: left edge and width, lower edge and height. Missing
    // ones are filled into the stored block on its first drawing and reused on later pages, which
    // fits because newPage gives all pages the same size. Empty text draws nothing.
    void drawBlock(PdfTextBlock& block, const std::wstring& text, std::pair<double, double> default_vertical_box)
    {
        if (text.empty()) {
            return;
        }
        applyStyle(block.font);
        if (!block.horizontalBox) {
            block.horizontalBox = std::make_pair(m_leftMargin, printableWidth());
        }
        if (!block.verticalBox) {
            block.verticalBox = default_vertical_box;
        }
        m_painter.DrawMultiLineText(block.horizontalBox->first, block.verticalBox->first, block.horizontalBox->second,
                                    block.verticalBox->second, toPdfString(text),
                                    toPdfAlignment(block.horizontalAlignment),
                                    toPdfVerticalAlignment(block.verticalAlignment), true, true);
        applyStyle(std::nullopt);
    }

    // Sets font and colour together; without a style the default one counts. The painter keeps
    // both until the next change, which is why the drawing methods end by calling this with
    // std::nullopt.
    void applyStyle(const std::optional<PdfFont>& style)
    {
        const PdfFont& chosen = style ? *style : m_defaultStyle;
        m_painter.SetFont(m_fonts.font(chosen));
        m_painter.SetColor(chosen.colour.red, chosen.colour.green, chosen.colour.blue);
    }

    PoDoFo::PdfRect printableArea() const
    {
        return PoDoFo::PdfRect(m_leftMargin, m_bottomMargin, printableWidth(), printableHeight());
    }
    double pageWidth() const { return m_painter.GetPage()->GetPageSize().GetWidth(); }
    double pageHeight() const { return m_painter.GetPage()->GetPageSize().GetHeight(); }
    double printableWidth() const { return pageWidth() - m_leftMargin - m_rightMargin; }
    double printableHeight() const { return pageHeight() - m_topMargin - m_bottomMargin; }

    std::wstring m_outputPath;
    // Declared before the painter, the images and the font lookup, so that it is destroyed after
    // them; they all refer to objects in it.
    PoDoFo::PdfMemDocument m_document;
    PoDoFo::PdfPainter m_painter;
    double m_leftMargin;
    double m_rightMargin;
    double m_topMargin;
    double m_bottomMargin;
    // Lower edge of what the current page holds so far, measured from the page's bottom; the next
    // content starts here.
    double m_cursor = 0.0;
    bool m_closed = false;
    bool m_pagesFinished = false;
    PdfFont m_defaultStyle = LibPdfGenerator::PdfDocument::defaultStyle();
    PdfTextBlock m_footer;
    bool m_pageNumbers = false;
    // Kept until the document is destroyed, because close draws it on every page and needs its
    // pixel size.
    std::unique_ptr<PoDoFo::PdfImage> m_footerImage;
    PdfTextBlock m_header;
    std::unique_ptr<PoDoFo::PdfImage> m_headerImage;
    FontLookup m_fonts;
};

} // namespace Impl

PdfDocument::PdfDocument(const std::wstring& output_path, double left_margin, double right_margin,
                         double bottom_margin, double top_margin, const std::wstring& author,
                         const std::wstring& title, int page_size, int orientation)
    : m_impl(output_path, left_margin, right_margin, bottom_margin, top_margin, author, title, page_size,
             orientation)
{
}

// Defined here, where the class behind m_impl is complete.
PdfDocument::~PdfDocument() = default;

// The constructor already applies this style, so creating any document fails with "font Liberation
// Sans not found " on a system that lacks the family.
PdfFont PdfDocument::defaultStyle()
{
    return PdfFont{L"Liberation Sans", 11.0, PdfRgbColor{0.0, 0.0, 0.0}, false, false};
}

void PdfDocument::addText(const std::wstring& text, const std::optional<PdfFont>& style)
{
    Impl::guarded([&] { m_impl->addText(text, style); });
}

void PdfDocument::addImage(const std::wstring& image_path, std::optional<double> width,
                           std::optional<double> height, bool interpolate, PdfAlignment alignment)
{
    Impl::guarded([&] { m_impl->addImage(image_path, width, height, interpolate, alignment); });
}

// Runs outside Impl::guarded, so what the model or PoDoFo throws reaches the caller unchanged.
void PdfDocument::addTable(PoDoFo::PdfTableModel& model, int columns, int rows, const double* column_widths)
{
    m_impl->addTable(model, columns, rows, column_widths);
}

PoDoFo::PdfPage* PdfDocument::newPage()
{
    return Impl::guarded([&] { return m_impl->newPage(); });
}

void PdfDocument::setHeader(const PdfTextBlock& block, const std::wstring& image_path)
{
    Impl::guarded([&] { m_impl->setHeader(block, image_path); });
}

void PdfDocument::setFooter(const PdfTextBlock& block, const std::wstring& image_path, bool page_numbers)
{
    Impl::guarded([&] { m_impl->setFooter(block, image_path, page_numbers); });
}

PoDoFo::PdfFont* PdfDocument::getFont(const std::optional<PdfFont>& style)
{
    return Impl::guarded([&] { return m_impl->font(style); });
}

void PdfDocument::close()
{
    Impl::guarded([&] { m_impl->close(); });
}

} // namespace Vostra::LibPdfGenerator
