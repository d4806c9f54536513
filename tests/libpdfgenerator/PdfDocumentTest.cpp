#include "PdfInspection.h"

#include "libpdfgenerator/PdfDocument.h"

#include <podofo/podofo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
#include <string>

namespace Vostra::LibPdfGenerator {
namespace {

using namespace Testing;

class PdfDocumentTest : public ::testing::Test {
protected:
    std::wstring pathOf(const QString& name) const { return folder.filePath(name).toStdWString(); }
    QString file(const QString& name) const { return folder.filePath(name); }
    PdfDocument document(const QString& name) const
    {
        return PdfDocument(pathOf(name), left, right, bottom, top, L"An Author", L"A Title", 4, 0);
    }
    QString png(int width, int height, QImage::Format format = QImage::Format_RGB32) const
    {
        return writePng(folder.path(), QString("picture_%1x%2_%3.png").arg(width).arg(height).arg(format), width,
                        height, format);
    }
    static double lineSpacing(PdfDocument& pdf, const std::optional<PdfFont>& style = std::nullopt)
    {
        return pdf.getFont(style)->GetFontMetrics()->GetLineSpacing();
    }

    QTemporaryDir folder;
};

// The y where the next element starts, read from a 10-pt-high marker picture drawn there.
double cursorAfter(const PageContent& content)
{
    return content.images.back().y + content.images.back().height;
}

TEST_F(PdfDocumentTest, ParagraphsLowerTheCursorByTheirLineCount)
{
    struct Case {
        std::wstring text;
        int lines;
    };
    const Case cases[] = {{L"One line", 1}, {L"First\nSecond\nThird", 3}, {L"", 1}, {L"a\n\nb", 3}};
    for (const Case& paragraph : cases) {
        const QString name = "paragraph.pdf";
        double spacing = 0.0;
        {
            auto pdf = document(name);
            spacing = lineSpacing(pdf);
            pdf.addText(paragraph.text, std::nullopt);
            pdf.addImage(png(10, 10).toStdWString(), 10.0, 10.0, false, PdfAlignment::Left);
            pdf.close();
        }
        ASSERT_TRUE(passesQpdfCheck(file(name)));
        const PageContent content = pageContent(file(name));
        EXPECT_NEAR(cursorAfter(content), pageHeight - top - paragraph.lines * spacing, 1e-3)
            << QString::fromStdWString(paragraph.text).toStdString();
        const int drawnLines = paragraph.lines - (paragraph.text.empty() ? 1 : 0) - (paragraph.text == L"a\n\nb");
        EXPECT_EQ(static_cast<int>(content.texts.size()), drawnLines);
    }
}

TEST_F(PdfDocumentTest, ALongParagraphGoesOnAtTheTopOfTheNextPageInItsStyle)
{
    std::wstring text;
    for (int line = 1; line <= 80; ++line) {
        text += L"Line number " + std::to_wstring(line) + L"\n";
    }
    text.pop_back();
    const PdfFont style{L"Liberation Sans", 12.0, PdfRgbColor{0.8, 0.1, 0.1}, true, false};
    double ascentAndHalfLeading = 0.0;
    {
        auto pdf = document("long.pdf");
        const auto* metrics = pdf.getFont(style)->GetFontMetrics();
        ascentAndHalfLeading = metrics->GetAscent() +
                               (metrics->GetLineSpacing() - metrics->GetAscent() + metrics->GetDescent()) / 2.0;
        pdf.addText(text, style);
        pdf.close();
    }
    ASSERT_TRUE(passesQpdfCheck(file("long.pdf")));
    const QStringList pages = pageTexts(file("long.pdf"));
    ASSERT_EQ(pages.size(), 2);
    QStringList lines = (pages[0] + pages[1]).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 80);
    for (int line = 0; line < 80; ++line) {
        EXPECT_EQ(lines[line].trimmed(), QString("Line number %1").arg(line + 1));
    }
    const PageContent content = pageContent(file("long.pdf"));
    const auto firstOnPage2 = std::find_if(content.texts.begin(), content.texts.end(),
                                           [](const TextOrigin& origin) { return origin.page == 2; });
    ASSERT_NE(firstOnPage2, content.texts.end());
    EXPECT_NEAR(firstOnPage2->y, pageHeight - top - ascentAndHalfLeading, 1e-3);
    for (const TextOrigin& origin : content.texts) {
        EXPECT_GE(origin.y, bottom);
    }
    EXPECT_TRUE(embeddedFontLines(file("long.pdf")).join("\n").contains("LiberationSans-Bold"));
}

TEST_F(PdfDocumentTest, PicturesAreSizedByTheirRatioAndPlacedByTheirAlignment)
{
    const QString picture = png(400, 200); // ratio 2 : 1
    struct Case {
        const char* name;
        std::optional<double> width;
        std::optional<double> height;
        PdfAlignment alignment;
        double x, w, h;
    };
    const double fill = printableWidth; // the width binds: 525 x 262.5 fits 698 pt of height
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, PdfAlignment::Left, left, fill, fill / 2.0},
        {"width", 200.0, std::nullopt, PdfAlignment::Center, left + (printableWidth - 200.0) / 2.0, 200.0, 100.0},
        {"height", std::nullopt, 50.0, PdfAlignment::Right, pageWidth - right - 100.0, 100.0, 50.0},
        {"both", 100.0, 300.0, PdfAlignment::Left, left, 100.0, 300.0},
        {"unknown alignment", 100.0, 50.0, static_cast<PdfAlignment>(3), 0.0, 100.0, 50.0},
    };
    for (const Case& c : cases) {
        {
            auto pdf = document("image.pdf");
            pdf.addImage(picture.toStdWString(), c.width, c.height, true, c.alignment);
            pdf.close();
        }
        ASSERT_TRUE(passesQpdfCheck(file("image.pdf"))) << c.name;
        const PageContent content = pageContent(file("image.pdf"));
        ASSERT_EQ(content.images.size(), 1u) << c.name;
        EXPECT_NEAR(content.images[0].x, c.x, 1e-3) << c.name;
        EXPECT_NEAR(content.images[0].width, c.w, 1e-3) << c.name;
        EXPECT_NEAR(content.images[0].height, c.h, 1e-3) << c.name;
        EXPECT_NEAR(content.images[0].y, pageHeight - top - c.h, 1e-3) << c.name;
    }
}

TEST_F(PdfDocumentTest, PicturesTooLargeForThePageAreRefusedWidthFirst)
{
    const std::wstring picture = png(40, 20).toStdWString();
    auto pdf = document("refused.pdf");
    struct Case {
        std::optional<double> width;
        std::optional<double> height;
        const char* error;
    };
    const Case cases[] = {{printableWidth + 1.0, std::nullopt, "Image width is too large for the page"},
                          {std::nullopt, printableHeight + 1.0, "Image height is too large for the page"},
                          {printableWidth + 1.0, printableHeight + 1.0, "Image width is too large for the page"}};
    for (const Case& c : cases) {
        try {
            pdf.addImage(picture, c.width, c.height, false, PdfAlignment::Left);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
    // A width alone leaves the height to the ratio, unchecked.
    EXPECT_NO_THROW(pdf.addImage(png(10, 400).toStdWString(), 100.0, std::nullopt, false, PdfAlignment::Left));
}

TEST_F(PdfDocumentTest, APictureTallerThanTheSpaceLeftStartsANewPage)
{
    {
        auto pdf = document("break.pdf");
        pdf.addImage(png(100, 100).toStdWString(), 100.0, 500.0, false, PdfAlignment::Left);
        pdf.addImage(png(100, 100).toStdWString(), 100.0, 300.0, false, PdfAlignment::Left);
        pdf.close();
    }
    ASSERT_TRUE(passesQpdfCheck(file("break.pdf")));
    const PageContent content = pageContent(file("break.pdf"));
    ASSERT_EQ(content.images.size(), 2u);
    EXPECT_EQ(content.images[0].page, 1);
    EXPECT_EQ(content.images[1].page, 2);
    EXPECT_NEAR(content.images[1].y, pageHeight - top - 300.0, 1e-3);
}

TEST_F(PdfDocumentTest, PngPicturesOfEveryFormReadTheSameAsTheirFiles)
{
    // RGB and grey keep their compressed rows, transparency and palettes go through PoDoFo's reader.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_Grayscale8, QImage::Format_ARGB32,
                                      QImage::Format_Indexed8};
    for (const QImage::Format format : formats) {
        QImage source(60, 40, QImage::Format_RGB32);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                source.setPixel(x, y, qRgb(x * 4, y * 6, (x + y) % 256));
            }
        }
        QImage converted = source.convertToFormat(format);
        const QString path = folder.filePath(QString("pattern_%1.png").arg(format));
        ASSERT_TRUE(converted.save(path, "PNG"));
        {
            auto pdf = document("pattern.pdf");
            pdf.addImage(path.toStdWString(), std::nullopt, std::nullopt, false, PdfAlignment::Left);
            pdf.close();
        }
        ASSERT_TRUE(passesQpdfCheck(file("pattern.pdf"))) << format;
        ASSERT_TRUE(runTool("pdfimages", {"-png", file("pattern.pdf"), folder.filePath("extracted")}).ok);
        const QImage extracted(folder.filePath("extracted-000.png"));
        ASSERT_EQ(extracted.size(), source.size()) << format;
        const QImage expected = converted.convertToFormat(QImage::Format_RGB32);
        const QImage actual = extracted.convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                differing += expected.pixel(x, y) != actual.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << format;
        QFile::remove(folder.filePath("extracted-000.png"));
        QFile::remove(folder.filePath("extracted-001.png"));
    }
}

TEST_F(PdfDocumentTest, FootersNumberEveryPageAndPicturesSpanThePageInTheMargins)
{
    const QString header = png(1600, 160);
    const QString footer = png(1600, 100);
    {
        auto pdf = document("pages.pdf");
        PdfTextBlock footerText;
        footerText.text = L"Zephral Vexor experiment report\n";
        pdf.setFooter(footerText, footer.toStdWString(), true);
        PdfTextBlock headerText;
        headerText.text = L"Experiment Exp1";
        pdf.setHeader(headerText, header.toStdWString());
        for (int page = 1; page < 7; ++page) {
            pdf.addText(L"Body of page " + std::to_wstring(page), std::nullopt);
            pdf.newPage();
        }
        pdf.addText(L"Body of page 7", std::nullopt);
        pdf.close();
        pdf.close();
    }
    ASSERT_TRUE(passesQpdfCheck(file("pages.pdf")));
    const QStringList pages = pageTexts(file("pages.pdf"));
    ASSERT_EQ(pages.size(), 7);
    const QStringList page3 = pages[2].split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(page3.contains("Page 3/7")) << pages[2].toStdString();
    EXPECT_TRUE(page3.contains("Zephral Vexor experiment report"));
    EXPECT_TRUE(page3.contains("Experiment Exp1"));
    const PageContent content = pageContent(file("pages.pdf"));
    ASSERT_EQ(content.images.size(), 14u);
    for (const ImagePlacement& picture : content.images) {
        EXPECT_NEAR(picture.x, 0.0, 1e-3);
        EXPECT_NEAR(picture.width, pageWidth, 1e-3);
        const bool isFooter = picture.y < 1.0;
        EXPECT_NEAR(picture.height, isFooter ? bottom : top, 1e-3);
        if (!isFooter) {
            EXPECT_NEAR(picture.y, pageHeight - top, 1e-3);
        }
    }
    EXPECT_EQ(pdfInfoField(file("pages.pdf"), "Author"), "An Author");
    EXPECT_EQ(pdfInfoField(file("pages.pdf"), "Title"), "A Title");
    EXPECT_EQ(pdfInfoField(file("pages.pdf"), "Producer"), "Zephral Vexor");
    const QStringList fonts = embeddedFontLines(file("pages.pdf"));
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts) {
        const QStringList fields = font.split(' ', Qt::SkipEmptyParts);
        EXPECT_TRUE(fields[0].contains("+LiberationSans")) << font.toStdString(); // a subset's tag
        EXPECT_TRUE(font.contains(" yes yes ")) << font.toStdString();            // embedded, subset
    }
}

TEST_F(PdfDocumentTest, NothingIsWrittenBeforeCloseAndASecondCloseWritesNothing)
{
    {
        auto pdf = document("never.pdf");
        pdf.addText(L"dropped", std::nullopt);
    }
    EXPECT_FALSE(QFileInfo::exists(file("never.pdf")));
    auto pdf = document("once.pdf");
    pdf.addText(L"kept", std::nullopt);
    pdf.close();
    ASSERT_TRUE(QFile::remove(file("once.pdf")));
    pdf.close();
    EXPECT_FALSE(QFileInfo::exists(file("once.pdf")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST_F(PdfDocumentTest, FailuresNameTheirCause)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string error;
    };
    const std::string enumText =
        "Missing enum are catched by gcc warnings, this is just to silence a function with no return";
    const QString shown = file("errors.pdf");
    const bool haveNimbus = runTool("fc-list", {"Nimbus Sans"}).output.contains("Nimbus");
    std::vector<Case> cases = {
        {"unknown family", [&] { document("e.pdf").getFont(PdfFont{L"NoSuchFamily", 11, {}, false, false}); },
         "font NoSuchFamily not found "},
        {"bold substitute", [&] { document("e.pdf").getFont(PdfFont{L"Arial", 11, {}, true, false}); },
         "font Arial not found "},
        {"page size", [&] { PdfDocument(pathOf("e.pdf"), 1, 1, 1, 1, L"", L"", 10, 0); }, enumText},
        {"missing picture",
         [&] { document("e.pdf").addImage(pathOf("missing.png"), std::nullopt, std::nullopt, false, PdfAlignment::Left); },
         "Podofo exception: ePdfError_FileNotFound, "},
        {"footer alignment",
         [&] {
             auto pdf = document("e.pdf");
             PdfTextBlock block;
             block.text = L"x";
             block.horizontalAlignment = static_cast<PdfAlignment>(3);
             pdf.setFooter(block, L"", false);
             pdf.close();
         },
         enumText},
    };
    if (haveNimbus) {
        cases.push_back({"face without TrueType outlines",
                         [&] { document("e.pdf").getFont(PdfFont{L"Nimbus Sans", 11, {}, false, false}); },
                         "font Nimbus Sans not found "});
    }
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, c.error.size()), c.error) << c.name;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(shown));
    EXPECT_FALSE(QFileInfo::exists(file("e.pdf")));
}

TEST_F(PdfDocumentTest, AWriteCutShortLeavesTheOlderFileAndNoTemporaryOne)
{
    const QString target = file("report.pdf");
    {
        QFile older(target);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older report");
    }
    // Noise compresses badly: the picture alone is larger than the child may write.
    QImage noise(400, 300, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525U + 1013904223U;
            noise.setPixel(x, y, state >> 8);
        }
    }
    const QString picture = folder.filePath("noise.png");
    ASSERT_TRUE(noise.save(picture, "PNG"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 64 kB at most per file: the document of pictures cannot be written whole.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        int status = 3;
        try {
            PdfDocument pdf(target.toStdWString(), left, right, bottom, top, L"", L"", 4, 0);
            pdf.addImage(picture.toStdWString(), std::nullopt, std::nullopt, false, PdfAlignment::Left);
            pdf.close();
            status = 0;
        } catch (const std::runtime_error& error) {
            status = std::string(error.what()).rfind("Unable to write into " + target.toStdString(), 0) == 0 ? 1 : 2;
        } catch (...) {
            status = 4;
        }
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    QFile older(target);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older report"));
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

} // namespace
} // namespace Vostra::LibPdfGenerator
