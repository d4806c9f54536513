/*
 * Builds the report's tables in memory and defines its fonts and colours. The table functions
 * start from emptyTable, turn each text into a styled cell and return the finished model, which a
 * section passes to writeTable for drawing. Because the cell helpers decide colour, alignment and
 * the text for missing values, sections supply plain strings and stay alike in look.
 */
#include "ReportTables.h"

namespace Vostra::ZephralVexor::Impl {

using LibPdfGenerator::PdfAlignment;
using LibPdfGenerator::PdfFont;
using LibPdfGenerator::PdfRgbColor;
using LibPdfGenerator::PdfTableArrayModel;
using LibPdfGenerator::PdfTableCell;

namespace Style {

PdfRgbColor primary()
{
    // Parsed on the first call and kept, as this colour is asked for by many cells.
    static const PdfRgbColor colour = LibPdfGenerator::colorFromText("#123255");
    return colour;
}

PdfRgbColor secondary()
{
    static const PdfRgbColor colour = LibPdfGenerator::colorFromText("#395A83");
    return colour;
}

PdfRgbColor white()
{
    return {1.0, 1.0, 1.0};
}

PdfRgbColor black()
{
    return {0.0, 0.0, 0.0};
}

PdfFont font(double size, const PdfRgbColor& colour, bool bold)
{
    return PdfFont{L"Liberation Sans", size, colour, bold, false};
}

PdfFont keyFont()
{
    return font(12.0, white());
}

PdfFont valueFont()
{
    return font(12.0, primary());
}

} // namespace Style

namespace {

// N is the number of columns and becomes part of the type, so a row of the wrong width does not
// fit the model.
template <std::size_t N>
PdfTableArrayModel<N> emptyTable()
{
    PdfTableArrayModel<N> table;
    table.borderColour = Style::black();
    table.borderWidth = 1.0;
    return table;
}

PdfTableCell keyCell(const std::wstring& key, const PdfRgbColor& background)
{
    return PdfTableCell{key, PdfAlignment::Left, Style::keyFont(), background};
}

PdfTableCell valueCell(const std::wstring& value)
{
    // The one place where a missing value gets its text: callers hand over an empty string, for
    // example for the pooling id of an unpooled chamber, and the reader sees "n.a.".
    return PdfTableCell{value.empty() ? std::wstring(L"n.a.") : value, PdfAlignment::Center, Style::valueFont(),
                        Style::white()};
}

PdfTableCell headerCell(const std::wstring& name)
{
    return PdfTableCell{name, PdfAlignment::Center, Style::keyFont(), Style::secondary()};
}

// The flag changes just the background of the key; the value cell stays white in both bands.
std::array<PdfTableCell, 2> keyValueRow(const KeyValue& pair, bool useFirstColour)
{
    return {keyCell(pair.first, useFirstColour ? Style::primary() : Style::secondary()), valueCell(pair.second)};
}

} // namespace

PdfTableArrayModel<2> keyValueTable(const KeyValueGroup& pairs)
{
    auto table = emptyTable<2>();
    for (const auto& pair : pairs) {
        // False selects the secondary colour, so a table without groups looks like the first band
        // of a grouped one.
        table.rows.push_back(keyValueRow(pair, false));
    }
    return table;
}

PdfTableArrayModel<2> groupedKeyValueTable(const std::vector<KeyValueGroup>& groups)
{
    auto table = emptyTable<2>();
    bool useFirstColour = false;
    for (const auto& group : groups) {
        for (const auto& pair : group) {
            table.rows.push_back(keyValueRow(pair, useFirstColour));
        }
        // Flipped once per group and outside the inner loop, so the colour depends on the group's
        // position. With groups of 4, 0 and 1 rows, the first and third are both on the secondary
        // colour.
        useFirstColour = !useFirstColour;
    }
    return table;
}

PdfTableArrayModel<4> headedTable(const std::array<std::wstring, 4>& names,
                                  const std::vector<std::array<std::wstring, 4>>& rows)
{
    auto table = emptyTable<4>();
    // The heading is an ordinary first row, so this table is never empty and writeTable draws it
    // even when there are no data rows.
    table.rows.push_back({headerCell(names[0]), headerCell(names[1]), headerCell(names[2]), headerCell(names[3])});
    for (const auto& row : rows) {
        table.rows.push_back({valueCell(row[0]), valueCell(row[1]), valueCell(row[2]), valueCell(row[3])});
    }
    return table;
}

// An empty list gives a table without rows, which writeTable skips, leaving the section with its
// title alone.
PdfTableArrayModel<1> singleColumnTable(const std::vector<std::wstring>& texts)
{
    auto table = emptyTable<1>();
    for (const auto& text : texts) {
        table.rows.push_back({valueCell(text)});
    }
    return table;
}

void writeSectionTitle(LibPdfGenerator::PdfDocument& doc, const std::wstring& title)
{
    // Both styles are fixed, so they are built on the first title and reused for the later ones.
    static const PdfFont titleStyle = Style::font(16.0, Style::primary(), true);
    static const PdfFont spacerStyle = Style::font(4.0, Style::black());
    doc.addText(L"\n" + title, titleStyle);
    doc.addText(L"\n", spacerStyle);
}

void writeSubtitle(LibPdfGenerator::PdfDocument& doc, const std::wstring& text)
{
    doc.addText(text, Style::font(12.0, Style::primary()));
}

} // namespace Vostra::ZephralVexor::Impl
