// The report of the signed six-chamber experiment, read back with poppler's and qpdf's tools:
// document information, the furniture of every page, the overview sections, the sample and
// chamber pages in position order with their plots, and the audit trail.

#include "reportsupport/ReportFixture.h"

#include "report/ReportTexts.h"

#include "PdfInspection.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QDir>
#include <QImage>
#include <QSize>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace Vostra::ZephralVexor {
namespace {

namespace Pdf = LibPdfGenerator::Testing;

const QString title = QStringLiteral("Zephral Vexor experiment report");
constexpr double plotHeight = (842.0 - 2 * 72.0) / 3;

// The report of the fixture, written once for every test of this file.
struct WrittenReport {
    QTemporaryDir folder;
    QString path;
    std::wstring failure;
    QStringList pages;
    // Laid out: the cells of a table row on one line.
    QStringList laidOut;
    Pdf::PageContent content;
    std::vector<LibElectronicRecords::AuditTrailEntry> auditTrail;
};

WrittenReport& report()
{
    static const std::unique_ptr<WrittenReport> written = [] {
        auto result = std::make_unique<WrittenReport>();
        result->path = result->folder.filePath(QStringLiteral("report.pdf"));
        Testing::ReportFixture fixture;
        result->failure = fixture.write(result->path, true);
        result->pages = Pdf::pageTexts(result->path);
        result->laidOut = Pdf::layoutPageTexts(result->path);
        result->content = Pdf::pageContent(result->path);
        result->auditTrail = fixture.dataSet->experiment().auditTrail();
        return result;
    }();
    return *written;
}

// The pages whose text holds `text`, 1-based.
std::vector<int> pagesWith(const QString& text)
{
    std::vector<int> found;
    for (int i = 0; i < report().laidOut.size(); ++i) {
        if (report().laidOut[i].contains(text)) {
            found.push_back(i + 1);
        }
    }
    return found;
}

// The plots drawn on each page, 1-based (pictures of the plot height; the header and footer
// pictures are the margins' height).
std::map<int, std::vector<Pdf::ImagePlacement>> plotsByPage()
{
    std::map<int, std::vector<Pdf::ImagePlacement>> plots;
    for (const auto& image : report().content.images) {
        if (std::abs(image.height - plotHeight) < 0.01) {
            plots[image.page].push_back(image);
        }
    }
    return plots;
}

TEST(PdfReportTest, IsAValidDocumentOfTheSignerWithTitleAndFooterOnEveryPage)
{
    ASSERT_EQ(report().failure, L"");
    EXPECT_TRUE(Pdf::passesQpdfCheck(report().path));
    EXPECT_EQ(Pdf::pdfInfoField(report().path, QStringLiteral("Author")), QStringLiteral("validator"));
    EXPECT_EQ(Pdf::pdfInfoField(report().path, QStringLiteral("Title")), title);
    const int count = report().pages.size();
    ASSERT_GT(count, 10);
    EXPECT_EQ(Pdf::pdfInfoField(report().path, QStringLiteral("Pages")).toInt(), count);
    const QString today = QString::fromStdWString(localDateText(currentTicks()));
    for (int i = 0; i < count; ++i) {
        const QString& text = report().pages[i];
        EXPECT_TRUE(text.contains(title)) << "page " << i + 1;
        const QString footer = QStringLiteral("For Research Use Only: Not for use in diagnostic procedures.\n"
                                              "Author: validator - Date: %1\nExperiment name: Report run\nPage %2/%3")
                                   .arg(today)
                                   .arg(i + 1)
                                   .arg(count);
        EXPECT_TRUE(text.contains(footer)) << "page " << i + 1 << ":\n" << text.toStdString();
    }
}

TEST(PdfReportTest, DrawsOpaqueHeaderAndFooterPicturesUnstretchedInTheMarginBands)
{
    ASSERT_EQ(report().failure, L"");
    // A4 width and the 72-pt band at 300 dpi: the report draws them in their own proportions.
    for (const char* name : {"Header_Vostra_A4_QX.png", "Footer_Vostra_A4_QX.png"}) {
        const QImage picture(QStringLiteral(":/images/") + QString::fromLatin1(name));
        EXPECT_EQ(picture.size(), QSize(2480, 300)) << name;
        EXPECT_FALSE(picture.hasAlphaChannel()) << name;
    }
    std::map<int, int> bands;
    for (const auto& image : report().content.images) {
        if (image.width == 595.0 && image.height == 72.0 && image.x == 0.0 && (image.y == 0.0 || image.y == 770.0)) {
            ++bands[image.page];
        }
    }
    EXPECT_EQ(bands.size(), static_cast<std::size_t>(report().pages.size()));
    for (const auto& [page, count] : bands) {
        EXPECT_EQ(count, 2) << "page " << page;
    }
}

TEST(PdfReportTest, OpensWithDetailsContextChannelsAndChips)
{
    ASSERT_EQ(report().failure, L"");
    const QString first = report().laidOut.value(0);
    // Every key of the four sections, in order, on the first page.
    const QStringList keys{"Details", "Signature", "Signature meaning", "Scan date", "Report generation time",
                           "Operator", "Zephral Vexor software version", "Scan Suite software version",
                           "Experiment Context", "Template", "Focus", "Scanner type", "Scanner SN", "Chip type",
                           "Is spill-over compensated", "Zoning scope", "Zoning type",
                           "Number of samples (taking into account", "Total number of chambers",
                           "Tray holder ID", "Channels", "Fluorophore", "Target", "Exposure (ms)", "Chips"};
    int from = 0;
    for (const QString& key : keys) {
        const int at = first.indexOf(key, from);
        EXPECT_GE(at, 0) << key.toStdString() << " missing or out of order in\n" << first.toStdString();
        from = at < 0 ? from : at + key.size();
    }
    const QStringList values{"Signed by validator", "Approved", "2026-03-04 09:10:11", "operator1", "4.0.10.3",
                             "2.3.1", "Three colours", "1.25 mm", "Vexor Reader", "SN-0042", "N/A", "no",
                             "Common for all chambers", "Lines", "TH-7", "F0", "T4", "120", "250", "80"};
    for (const QString& value : values) {
        EXPECT_TRUE(first.contains(value)) << value.toStdString();
    }
    const QRegularExpression samples("Number of samples \\(taking into account\\s+5\\b");
    EXPECT_TRUE(samples.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(QRegularExpression("Total number of chambers\\s+6\\b").match(first).hasMatch());
    // The chips sorted, each once, after their heading.
    const QString chips = first.mid(first.lastIndexOf(QStringLiteral("Chips")));
    EXPECT_EQ(chips.count(QRegularExpression("\\bC1\\b")), 1);
    EXPECT_LT(chips.indexOf(QStringLiteral("C1")), chips.indexOf(QStringLiteral("C2")));
    EXPECT_EQ(pagesWith(QStringLiteral("Experiment Context")), std::vector<int>{1});
    EXPECT_EQ(pagesWith(QStringLiteral("Chamber Name")).front(), 2);
}

// The pages in order as a list of what each begins: a pooling's pages, a chamber's pages (by
// display name), a run of plot pages, the audit trail.
QStringList pageSequence()
{
    const QStringList chambers{"C1-A1_S1_Run 1", "C1-A2_S2", "C1-A3_S3", "C1-A4_S4", "C2-A5_S5", "C2-A6_S6"};
    const auto plots = plotsByPage();
    QStringList sequence;
    for (int page = 1; page <= report().pages.size(); ++page) {
        const QString& text = report().laidOut[page - 1];
        if (text.contains(QStringLiteral("Pooling sample Name"))) {
            sequence << QStringLiteral("pooling");
        }
        if (text.contains(QStringLiteral("Chamber Name"))) {
            for (const QString& name : chambers) {
                if (text.contains(QStringLiteral("Chamber Name\n") + name)) {
                    sequence << name;
                }
            }
        }
        if (plots.count(page) != 0 && sequence.value(sequence.size() - 1) != QStringLiteral("plots")) {
            sequence << QStringLiteral("plots");
        }
        if (text.contains(QStringLiteral("Audit trail"))) {
            sequence << QStringLiteral("audit trail");
        }
    }
    return sequence;
}

// The text of the pages from the first that holds `from` up to the next plot page.
QString sectionText(const QString& from)
{
    const auto plots = plotsByPage();
    QString text;
    const auto found = pagesWith(from);
    if (found.empty()) {
        return QString();
    }
    for (int page = found.front(); page <= report().pages.size() && plots.count(page) == 0; ++page) {
        text += report().laidOut[page - 1];
    }
    return text;
}

TEST(PdfReportTest, WritesEachPoolingOnceBeforeItsFirstChamberAndEveryChamberWithItsPlots)
{
    ASSERT_EQ(report().failure, L"");
    EXPECT_EQ(pageSequence(), QStringList({"C1-A1_S1_Run 1", "plots", "pooling", "plots", "C1-A2_S2", "plots",
                                           "C1-A3_S3", "plots", "C1-A4_S4", "plots", "C2-A5_S5", "plots", "C2-A6_S6",
                                           "plots", "audit trail"}))
        << pageSequence().join(", ").toStdString();
    // Three centred plots of a third of the text height a page, one page a chamber list.
    std::size_t count = 0;
    for (const auto& [page, images] : plotsByPage()) {
        EXPECT_EQ(images.size(), 3U) << "page " << page;
        for (const auto& image : images) {
            EXPECT_NEAR(image.x + image.width / 2, 595.0 / 2, 0.5) << "page " << page;
        }
        count += images.size();
    }
    EXPECT_EQ(count, 7U * 3U);
}

TEST(PdfReportTest, ShowsPoolingsSampleTypesAndConcentrationsAsTheyAre)
{
    ASSERT_EQ(report().failure, L"");
    const auto matches = [](const QString& text, const char* pattern) {
        return QRegularExpression(QString::fromUtf8(pattern)).match(text).hasMatch();
    };
    const QString unpooled = sectionText(QStringLiteral("Chamber Name\nC1-A1_S1_Run 1"));
    EXPECT_TRUE(matches(unpooled, "Pooling id\\s+n\\.a\\.")) << unpooled.toStdString();
    EXPECT_TRUE(matches(unpooled, "Chamber context\\s+Run 1"));
    EXPECT_TRUE(matches(unpooled, "Quality flag: Focus\\s+High"));
    EXPECT_TRUE(matches(unpooled, "Quality flag: Saturation\\s+Medium"));
    EXPECT_TRUE(matches(unpooled, "Validity\\s+Valid"));
    EXPECT_FALSE(unpooled.contains(QStringLiteral("reference concentration")));
    EXPECT_TRUE(matches(sectionText(QStringLiteral("Chamber Name\nC1-A3_S3")), "Pooling id\\s+1\\b"));
    EXPECT_TRUE(matches(sectionText(QStringLiteral("Chamber Name\nC1-A3_S3")), "Quality flag: Saturation\\s+Low"));
    EXPECT_TRUE(matches(sectionText(QStringLiteral("Chamber Name\nC1-A4_S4")),
                        "/ sample Type\\s+S\\s+.*/ reference concentration\\s+1234.56789 cp/\u03BCL\\s+.*/ dilution\\s+2\\b"));
    EXPECT_TRUE(matches(sectionText(QStringLiteral("Chamber Name\nC2-A5_S5")), "/ reference concentration\\s+n\\.a\\."));

    const QString pooling = sectionText(QStringLiteral("Pooling sample Name"));
    EXPECT_TRUE(matches(pooling, "Pooling sample Name\\s+S2")) << pooling.toStdString();
    EXPECT_TRUE(matches(pooling, "Pooling id\\s+1\\b"));
    EXPECT_TRUE(matches(pooling, "Quality flag\\s+Medium"));
    EXPECT_TRUE(matches(pooling, "Validity\\s+Undefined"));
    EXPECT_TRUE(matches(pooling, "Total number of droplets\\s+600\\b"));
    EXPECT_EQ(pooling.count(QStringLiteral("/ concentration")), 3);
    EXPECT_FALSE(pooling.contains(QStringLiteral("separability")));
    EXPECT_EQ(unpooled.count(QStringLiteral("/ separability")), 3);

    // Every measured concentration in the unit, rounded for display: no decimals from 1000 on.
    const QRegularExpression value("(?<!reference )concentration\\s+(\\S+) cp/\u03BCL");
    int concentrations = 0;
    int large = 0;
    for (auto it = value.globalMatch(report().laidOut.join('\n')); it.hasNext(); ++concentrations) {
        const QString number = it.next().captured(1);
        large += number.toDouble() >= 1000 ? 1 : 0;
        EXPECT_TRUE(number.toDouble() < 1000 || !number.contains('.')) << number.toStdString();
    }
    EXPECT_EQ(concentrations, 7 * 3 * 3);
    EXPECT_GE(large, 7);
}

TEST(PdfReportTest, EndsWithTheAuditTrailOldestFirstOnANewPage)
{
    ASSERT_EQ(report().failure, L"");
    ASSERT_EQ(report().auditTrail.size(), 20U);
    const std::vector<int> auditPages = pagesWith(QStringLiteral("[Timestamp] by Username:\nMessage"));
    ASSERT_EQ(auditPages.size(), 1U);
    EXPECT_EQ(plotsByPage().rbegin()->first, auditPages.front() - 1);
    QString trail;
    for (int page = auditPages.front(); page <= report().pages.size(); ++page) {
        trail += report().pages[page - 1];
    }
    int from = 0;
    for (const auto& entry : report().auditTrail) {
        // The head's closing space ends its line.
        const QString head = QStringLiteral("[%1] by %2:\n")
                                 .arg(QString::fromStdWString(isoTimeText(ticksFromMilliseconds(entry.timestamp))),
                                      QString::fromStdWString(entry.username));
        const int at = trail.indexOf(head + QString::fromStdWString(entry.message) + '\n', from);
        EXPECT_GE(at, 0) << head.toStdString() << " missing or out of order";
        from = at < 0 ? from : at + 1;
    }
}

} // namespace
} // namespace Vostra::ZephralVexor
