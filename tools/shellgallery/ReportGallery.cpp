// The PDF experiment report of the signed six-chamber experiment, with the real 2-D plots, as
// report.pdf and as one picture a page at 80 dpi (pdftoppm).

#include "ShellGallery.h"

#include "reportsupport/ReportFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace Vostra::ShellGallery {

void addReport(Gallery& gallery, const QDir& folder)
{
    QTextStream errors(stderr);
    QTemporaryDir pages;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    {
        ZephralVexor::Testing::ReportFixture fixture;
        const std::wstring failure = fixture.write(path, true);
        if (!failure.empty()) {
            errors << "the report failed: " << QString::fromStdWString(failure) << "\n";
            return;
        }
    }
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {"-r", "80", "-png", path, pages.filePath(QStringLiteral("page"))});
    if (!render.waitForFinished(120000) || render.exitCode() != 0) {
        errors << "pdftoppm could not render the report\n";
        return;
    }
    const QStringList files = QDir(pages.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString number = file.mid(5, file.size() - 9);
        gallery.saveImage(QImage(pages.filePath(file)), QStringLiteral("report-page-") + number);
    }
}

} // namespace Vostra::ShellGallery
