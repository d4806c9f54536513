// A report that fails says why, leaves no file at a new path and an earlier file byte for
// byte, and no temporary file or folder behind; the window stays alive while it is written and
// the plots render on the GUI thread alone; through the I/O menu it is written, audited and
// opened.

#include "reportsupport/ReportFixture.h"

#include "report/PdfReportFileWriter.h"

#include "PdfInspection.h"
#include "gui/files/PdfReportWriter.h"
#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"
#include "guitestsupport/AnsweringFileDialogs.h"
#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/PopUpCloser.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"
#include "shell/iomenu/IoMenuProcessor.h"
#include "testsupport/TemporaryHome.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace Vostra::ZephralVexor {
namespace {

using Testing::ReportFixture;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A kind-0 writer that writes one small plot into its folder; `fail` may throw instead.
void addPlotWriter(Gui::PlotExporter& exporter, std::function<void(int call)> before)
{
    auto calls = std::make_shared<int>(0);
    exporter.addPerChamberExporter(0, [calls, before](QwtPlotRenderer*, const QList<LibOrvid::Index>&,
                                                      const QString& directory, const QString& prefix) {
        before(++*calls);
        const QString folder = directory + QStringLiteral("Stand-in");
        QDir().mkpath(folder);
        QImage plot(60, 40, QImage::Format_RGB32);
        plot.fill(Qt::darkBlue);
        plot.save(folder + QStringLiteral("/") + prefix + QStringLiteral(".png"));
        return folder;
    });
}

TEST(ReportFailureTest, AFailedReportSaysWhyAndLeavesTheFolderAsItWas)
{
    const struct {
        const char* name;
        std::function<void(ReportFixture&)> spoil;
        const wchar_t* message;
    } cases[] = {
        {"nobody logged in",
         [](ReportFixture&) {
             static LibElectronicRecords::UserManagement nobody;
             LibElectronicRecords::userManagement = &nobody;
         },
         L"Cannot export pdf: no current user"},
        {"unsigned", [](ReportFixture& f) { ASSERT_TRUE(f.dataSet->experiment().clearSignature()); },
         L"Cannot export pdf: no signature"},
        {"a chamber without channel 2",
         [](ReportFixture& f) {
             auto& chamber = f.dataSet->experiment().chamber(LibOrvid::Index(0));
             auto samples = chamber.channelSamples();
             samples.erase(2);
             chamber = LibOrvidQt::Data::Chamber(chamber.chipId(), chamber.chamberId(), chamber.sampleName(),
                                                 chamber.chamberContext(), chamber.droplets(), samples,
                                                 chamber.artifacts(), {}, chamber.source(), chamber.quality(),
                                                 chamber.details());
         },
         L"Cannot export pdf: channel 2 cannot be retrieved"},
        {"the plot writer failing on its third call", nullptr, L"Cannot export pdf: The plot writer broke"},
    };
    for (const auto& c : cases) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (earlier ? ", over an earlier report" : ", at a new path"));
            ReportFixture fixture;
            auto* const session = LibElectronicRecords::userManagement;
            Gui::PlotExporter failing(fixture.dataSet.get());
            addPlotWriter(failing, [](int call) {
                if (call == 3) {
                    throw LibUtils::RuntimeError(L"The plot writer broke");
                }
            });
            if (c.spoil) {
                c.spoil(fixture);
            }
            QTemporaryDir folder;
            QTemporaryDir temporary;
            const QString path = folder.filePath(QStringLiteral("report.pdf"));
            const QByteArray before = "%PDF-1.4 an earlier report\n";
            if (earlier) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(before);
            }
            std::wstring failure;
            {
                TestSupport::ScopedEnvironment environment;
                environment.set("TMPDIR", temporary.path());
                failure = fixture.write(path, true, c.spoil ? fixture.exporter : failing);
            }
            LibElectronicRecords::userManagement = session;
            EXPECT_EQ(failure, c.message);
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      earlier ? QStringList{"report.pdf"} : QStringList{});
            if (earlier) {
                EXPECT_EQ(contentOf(path), before);
            }
            EXPECT_TRUE(QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
    }
}

// Renders on the GUI thread for 30 ms, called from the report's worker through a blocking
// queued call, as the 2-D page renders its plots.
class GuiThreadRenderer : public QObject {
    Q_OBJECT
public:
    std::atomic<int> calls{0};
    std::atomic<int> offGuiThread{0};

public slots:
    void render()
    {
        ++calls;
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++offGuiThread;
        }
        QThread::msleep(30);
    }
};

TEST(ReportFailureTest, TheWindowStaysAliveWhilePlotsRenderOnTheGuiThread)
{
    ReportFixture fixture;
    GuiThreadRenderer renderer;
    Gui::PlotExporter exporter(fixture.dataSet.get());
    addPlotWriter(exporter, [&renderer](int) {
        const bool onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        QMetaObject::invokeMethod(&renderer, "render", onGuiThread ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    });
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestWait = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestWait = std::max(longestWait, now - last);
        last = now;
    });
    QTemporaryDir folder;
    // The window's first paint of its plots is the set-up's, not the report's.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    clock.start();
    ticks.start();
    const auto failure = fixture.write(folder.filePath(QStringLiteral("report.pdf")), false, exporter);
    ticks.stop();
    EXPECT_EQ(failure, L"");
    EXPECT_EQ(renderer.calls, 7);
    EXPECT_EQ(renderer.offGuiThread, 0);
    EXPECT_LE(longestWait, 80);
}

class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

TEST(ReportFailureTest, TheIoMenuWritesAuditsAndOpensTheReport)
{
    ReportFixture fixture;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("menu.pdf"));
    Gui::setFileDialogs(std::make_unique<TestSupport::AnsweringFileDialogs>(path));
    Gui::setPdfReportWriter(std::make_unique<PdfReportFileWriter>());
    OpenedFiles desktop;
    QStringList shown;
    {
        Gui::IoMenuProcessor menu(fixture.dataSet.get(), &fixture.exporter, &fixture.window);
        TestSupport::PopUpCloser popUps(TestSupport::PopUpText::WrappedLabels);
        QSignalSpy released(&menu, &Gui::IoMenuProcessor::releaseFreezeGui);
        menu.ioPdfReportSave(true);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return released.size() == 1 && !popUps.texts.isEmpty(); }, 60000));
        shown = popUps.texts;
    }
    Gui::setPdfReportWriter(nullptr);
    Gui::setFileDialogs(nullptr);
    EXPECT_EQ(shown, QStringList{"The PDF report has been successfully generated."});
    EXPECT_EQ(desktop.opened, QStringList{path});
    EXPECT_TRUE(LibPdfGenerator::Testing::passesQpdfCheck(path));
    EXPECT_EQ(fixture.dataSet->experiment().auditTrail().back().message,
              L"The PDF report of the experiment has been generated to: " + path.toStdWString());
}

} // namespace
} // namespace Vostra::ZephralVexor

#include "ReportFailureTest.moc"
