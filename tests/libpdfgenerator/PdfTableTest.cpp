#include "PdfInspection.h"

#include "libpdfgenerator/PdfDocument.h"
#include "libpdfgenerator/PdfTableModels.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Vostra::LibPdfGenerator {
namespace {

using namespace Testing;

PdfTableCell cell(const std::wstring& text, std::optional<PdfRgbColor> background = std::nullopt,
                  PdfAlignment alignment = PdfAlignment::Left)
{
    return PdfTableCell{text, alignment, PdfFont{L"Liberation Sans", 10.0, PdfRgbColor{0.07, 0.2, 0.33}, false, false},
                        background};
}

template <std::size_t N>
PdfTableArrayModel<N> tableOf(std::vector<std::array<PdfTableCell, N>> rows)
{
    return PdfTableArrayModel<N>{std::move(rows), PdfRgbColor{0.22, 0.35, 0.51}, 0.5};
}

class PdfTableTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return folder.filePath(name); }

    // Draws the table between two 10-pt marker pictures and reads the page content back.
    template <std::size_t N>
    PageContent drawn(PdfTableArrayModel<N> table, const double* widths = nullptr)
    {
        const QString marker = writePng(folder.path(), "marker.png", 10, 10, QImage::Format_RGB32);
        {
            PdfDocument pdf(file("table.pdf").toStdWString(), left, right, bottom, top, L"", L"", 4, 0);
            pdf.addImage(marker.toStdWString(), 10.0, 10.0, false, PdfAlignment::Left);
            const int rows = static_cast<int>(table.rows.size());
            PdfTableArrayModelPoDoFoAdapter<N> adapter(std::move(table),
                                                       [&pdf](const std::optional<PdfFont>& style) { return pdf.getFont(style); });
            pdf.addTable(adapter, rows > 0 ? static_cast<int>(N) : 0, rows, widths);
            pdf.addImage(marker.toStdWString(), 10.0, 10.0, false, PdfAlignment::Left);
            pdf.close();
        }
        EXPECT_TRUE(passesQpdfCheck(file("table.pdf")));
        return pageContent(file("table.pdf"));
    }

    QTemporaryDir folder;
};

TEST_F(PdfTableTest, ATableWithoutRowsOrColumnsDrawsNothingAndKeepsTheCursor)
{
    const PageContent content = drawn(tableOf<2>({}));
    ASSERT_EQ(content.images.size(), 2u);
    EXPECT_NEAR(content.images[1].y + 10.0, content.images[0].y, 1e-3);
    EXPECT_TRUE(content.texts.empty());
    EXPECT_TRUE(content.fills.empty());
}

TEST_F(PdfTableTest, LongTextsWrapAndEveryCellIsTopAligned)
{
    std::wstring longText;
    for (int word = 0; word < 40; ++word) {
        longText += L"word" + std::to_wstring(word) + L" ";
    }
    const double widths[2] = {100.0, 200.0};
    const PageContent content =
        drawn(tableOf<2>({{cell(L"Key"), cell(L"Value")}, {cell(L"Short"), cell(longText, std::nullopt, PdfAlignment::Right)}}),
              widths);
    const QStringList text = pageTexts(file("table.pdf"));
    ASSERT_EQ(text.size(), 1);
    for (int word = 0; word < 40; ++word) {
        EXPECT_TRUE(text[0].contains(QString("word%1").arg(word))) << word;
    }
    // Row 1 starts where its short cell's only line and the long cell's first line start.
    std::vector<double> rowOneLines;
    double shortLine = 0.0;
    for (const TextOrigin& origin : content.texts) {
        if (origin.x >= left + widths[0]) {
            rowOneLines.push_back(origin.y);
        } else if (origin.y < content.texts.front().y - 1.0) {
            shortLine = origin.y;
        }
    }
    ASSERT_GE(rowOneLines.size(), 4u); // "Value", then at least three wrapped lines
    std::sort(rowOneLines.begin(), rowOneLines.end(), std::greater<>());
    EXPECT_NEAR(shortLine, rowOneLines[1], 1e-3);
    // The table is as tall as its wrapped lines: the marker after it sits below the last one.
    EXPECT_LT(content.images[1].y + 10.0, rowOneLines.back());
}

TEST_F(PdfTableTest, ALongTableGoesOnOverNewPagesInsideTheMargins)
{
    std::vector<std::array<PdfTableCell, 1>> rows;
    for (int row = 0; row < 200; ++row) {
        rows.push_back({cell(L"Row " + std::to_wstring(row))});
    }
    const PageContent content = drawn(tableOf<1>(std::move(rows)));
    const QStringList pages = pageTexts(file("table.pdf"));
    ASSERT_GE(pages.size(), 3);
    QStringList lines = pages.join('\n').split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 200);
    for (int row = 0; row < 200; ++row) {
        EXPECT_EQ(lines[row].trimmed(), QString("Row %1").arg(row));
    }
    for (const TextOrigin& origin : content.texts) {
        EXPECT_GE(origin.y, bottom);
        EXPECT_LE(origin.y, pageHeight - top);
    }
}

TEST_F(PdfTableTest, OnlyCellsWithABackgroundAreFilledAndColumnsFollowTheirWidths)
{
    const double widths[4] = {60.0, 120.0, 80.0, 100.0};
    const PageContent content = drawn(
        tableOf<4>({{cell(L"A", PdfRgbColor{0.22, 0.35, 0.51}), cell(L"B"), cell(L"C"), cell(L"D")},
                    {cell(L"1"), cell(L"2"), cell(L"3"), cell(L"4")}}),
        widths);
    ASSERT_EQ(content.fills.size(), 1u);
    EXPECT_NEAR(content.fills[0].x, left, 1.0);
    EXPECT_NEAR(content.fills[0].width, widths[0], 1.0);
    double columnStart = left;
    for (int column = 0; column < 4; ++column) {
        const bool found = std::any_of(content.texts.begin(), content.texts.end(), [&](const TextOrigin& origin) {
            return origin.x >= columnStart && origin.x < columnStart + 5.0;
        });
        EXPECT_TRUE(found) << column;
        columnStart += widths[column];
    }
}

TEST_F(PdfTableTest, TheAdapterAnswersFromItsTable)
{
    auto table = tableOf<2>({{cell(L"cp/μL été", PdfRgbColor{1.0, 0.0, 0.0}, PdfAlignment::Center), cell(L"x")}});
    bool resolved = false;
    PdfTableArrayModelPoDoFoAdapter<2> adapter(std::move(table), [&](const std::optional<PdfFont>& style) {
        resolved = style.has_value() && style->size == 10.0;
        return nullptr;
    });
    EXPECT_TRUE(table.rows.empty());
    EXPECT_EQ(adapter.GetText(0, 0).GetStringUtf8(), "cp/μL été");
    EXPECT_EQ(adapter.GetAlignment(0, 0), PoDoFo::ePdfAlignment_Center);
    EXPECT_EQ(adapter.GetVerticalAlignment(1, 0), PoDoFo::ePdfVerticalAlignment_Top);
    EXPECT_EQ(adapter.GetFont(0, 0), nullptr);
    EXPECT_TRUE(resolved);
    EXPECT_TRUE(adapter.HasBackgroundColor(0, 0));
    EXPECT_FALSE(adapter.HasBackgroundColor(1, 0));
    EXPECT_DOUBLE_EQ(adapter.GetBackgroundColor(0, 0).GetRed(), 1.0);
    const PoDoFo::PdfColor grey = adapter.GetBackgroundColor(1, 0);
    EXPECT_DOUBLE_EQ(grey.GetRed(), 0.5);
    EXPECT_DOUBLE_EQ(grey.GetGreen(), 0.5);
    EXPECT_DOUBLE_EQ(grey.GetBlue(), 0.5);
    EXPECT_DOUBLE_EQ(adapter.GetForegroundColor(1, 0).GetBlue(), 0.33);
    EXPECT_TRUE(adapter.HasWordWrap(1, 0));
    EXPECT_TRUE(adapter.HasBorders());
    EXPECT_DOUBLE_EQ(adapter.GetBorderWidth(), 0.5);
    EXPECT_DOUBLE_EQ(adapter.GetBorderColor(1, 0).GetGreen(), 0.35);
    EXPECT_FALSE(adapter.HasImage(0, 0));
    EXPECT_EQ(adapter.GetImage(0, 0), nullptr);
}

TEST_F(PdfTableTest, ACellAlignmentOutsideTheEnumerationIsRefused)
{
    PdfDocument pdf(file("bad.pdf").toStdWString(), left, right, bottom, top, L"", L"", 4, 0);
    PdfTableArrayModelPoDoFoAdapter<1> adapter(tableOf<1>({{cell(L"x", std::nullopt, static_cast<PdfAlignment>(3))}}),
                                               [&pdf](const std::optional<PdfFont>& style) { return pdf.getFont(style); });
    try {
        pdf.addTable(adapter, 1, 1, nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "Missing enum are catched by gcc warnings, this is just to silence a function with no return");
    }
}

} // namespace
} // namespace Vostra::LibPdfGenerator
