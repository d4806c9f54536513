#pragma once
// Tables of a fixed number of columns held in memory, and the PoDoFo table model that draws them.

#include "libpdfgenerator/PdfTypes.h"
#include "libpdfgenerator/PodofoConversions.h"

#include "libutils/Contract.h"

#include <podofo/podofo.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::LibPdfGenerator {

struct PdfTableCell {
    std::wstring text;
    PdfAlignment horizontalAlignment = PdfAlignment::Left;
    PdfFont font;
    std::optional<PdfRgbColor> background;
};

template <std::size_t N>
struct PdfTableArrayModel {
    std::vector<std::array<PdfTableCell, N>> rows;
    PdfRgbColor borderColour;
    double borderWidth = 0.0;
};

using PdfFontResolver = std::function<PoDoFo::PdfFont*(const std::optional<PdfFont>&)>;

// Answers PoDoFo's questions about cell (column, row) from the table it owns. Every cell wraps its
// words and is top-aligned; PoDoFo fills only cells with a background.
template <std::size_t N>
class PdfTableArrayModelPoDoFoAdapter : public PoDoFo::PdfTableModel {
public:
    PdfTableArrayModelPoDoFoAdapter(PdfTableArrayModel<N>&& table, PdfFontResolver resolve_font)
        : m_table(std::move(table)), m_resolveFont(std::move(resolve_font))
    {
        table.rows.clear();
    }

    PoDoFo::PdfString GetText(int col, int row) const override { return toPdfString(cell(col, row).text); }
    PoDoFo::EPdfAlignment GetAlignment(int col, int row) const override
    {
        return toPdfAlignment(cell(col, row).horizontalAlignment);
    }
    PoDoFo::EPdfVerticalAlignment GetVerticalAlignment(int col, int row) const override
    {
        cell(col, row);
        return PoDoFo::ePdfVerticalAlignment_Top;
    }
    PoDoFo::PdfFont* GetFont(int col, int row) const override
    {
        return m_resolveFont(std::optional<PdfFont>(cell(col, row).font));
    }
    bool HasBackgroundColor(int col, int row) const override { return cell(col, row).background.has_value(); }
    PoDoFo::PdfColor GetBackgroundColor(int col, int row) const override
    {
        const auto& background = cell(col, row).background;
        return background ? toPdfColor(*background) : PoDoFo::PdfColor(0.5, 0.5, 0.5);
    }
    PoDoFo::PdfColor GetForegroundColor(int col, int row) const override
    {
        return toPdfColor(cell(col, row).font.colour);
    }
    bool HasWordWrap(int col, int row) const override
    {
        cell(col, row);
        return true;
    }
    bool HasBorders() const override { return true; }
    double GetBorderWidth() const override { return m_table.borderWidth; }
    PoDoFo::PdfColor GetBorderColor(int col, int row) const override
    {
        cell(col, row);
        return toPdfColor(m_table.borderColour);
    }
    bool HasImage(int col, int row) const override
    {
        cell(col, row);
        return false;
    }
    PoDoFo::PdfImage* GetImage(int col, int row) const override
    {
        cell(col, row);
        return nullptr;
    }

    const PdfTableArrayModel<N>& table() const { return m_table; }

private:
    const PdfTableCell& cell(int col, int row) const
    {
        return m_table.rows.at(LibUtils::narrow<std::size_t>(row)).at(LibUtils::narrow<std::size_t>(col));
    }

    PdfTableArrayModel<N> m_table;
    PdfFontResolver m_resolveFont;
};

} // namespace Vostra::LibPdfGenerator
