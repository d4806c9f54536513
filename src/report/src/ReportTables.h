#pragma once
// The look of the report (fonts, colours, cell styles) and the tables its sections write:
// key/value tables, banded key/value tables, headed tables and single-column lists.

#include "libpdfgenerator/PdfDocument.h"
#include "libpdfgenerator/PdfTableModels.h"
#include "libpdfgenerator/PdfTypes.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::ZephralVexor::Impl {

using KeyValue = std::pair<std::wstring, std::wstring>;
using KeyValueGroup = std::vector<KeyValue>;

namespace Style {
inline constexpr double margin = 72.0;
inline constexpr double a4Width = 595.0;
inline constexpr double a4Height = 842.0;
// Three plots fill the text height of a page.
inline constexpr double plotHeight = (a4Height - 2 * margin) / 3;

LibPdfGenerator::PdfRgbColor primary();   // "#123255"
LibPdfGenerator::PdfRgbColor secondary(); // "#395A83"
LibPdfGenerator::PdfRgbColor white();
LibPdfGenerator::PdfRgbColor black();
LibPdfGenerator::PdfFont font(double size, const LibPdfGenerator::PdfRgbColor& colour, bool bold = false);
LibPdfGenerator::PdfFont keyFont();
LibPdfGenerator::PdfFont valueFont();
} // namespace Style

LibPdfGenerator::PdfTableArrayModel<2> keyValueTable(const KeyValueGroup& pairs);
// The key colour changes from group to group, empty groups included: the first group's keys on
// the secondary colour, the second's on the primary one, and so on.
LibPdfGenerator::PdfTableArrayModel<2> groupedKeyValueTable(const std::vector<KeyValueGroup>& groups);
LibPdfGenerator::PdfTableArrayModel<4> headedTable(const std::array<std::wstring, 4>& names,
                                                   const std::vector<std::array<std::wstring, 4>>& rows);
LibPdfGenerator::PdfTableArrayModel<1> singleColumnTable(const std::vector<std::wstring>& texts);

// Lays the table out at the cursor, across pages as needed; a table without rows draws nothing.
template <std::size_t N>
void writeTable(LibPdfGenerator::PdfDocument& doc, LibPdfGenerator::PdfTableArrayModel<N>&& table)
{
    if (table.rows.empty()) {
        return;
    }
    const int rows = static_cast<int>(table.rows.size());
    LibPdfGenerator::PdfTableArrayModelPoDoFoAdapter<N> adapter(
        std::move(table), [&doc](const std::optional<LibPdfGenerator::PdfFont>& style) { return doc.getFont(style); });
    doc.addTable(adapter, static_cast<int>(N), rows, nullptr);
}

// A blank line and the title in the section-title style, then a small gap.
void writeSectionTitle(LibPdfGenerator::PdfDocument& doc, const std::wstring& title);
// The sample or chamber name line.
void writeSubtitle(LibPdfGenerator::PdfDocument& doc, const std::wstring& text);

} // namespace Vostra::ZephralVexor::Impl
