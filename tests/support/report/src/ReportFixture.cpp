#include "reportsupport/ReportFixture.h"

#include "report/PdfReportFileWriter.h"
#include "screens/dotplots/Dotplot2dWidget.h"

#include "datamodelsupport/Dotplot2dPages.h"
#include "datamodelsupport/ReportExperiment.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "libutils/RuntimeError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

#include <qwt_plot_renderer.h>

namespace Vostra::ZephralVexor::Testing {

ReportFixture::ReportFixture(const DataSetMaker& makeDataSet)
    : dataSet(makeDataSet ? makeDataSet(session) : TestSupport::reportDataSet(session)), exporter(dataSet.get())
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    qRegisterMetaType<QwtPlotRenderer*>("QwtPlotRenderer*");
    window.placeAt(QRect(40, 40, 1400, 1000));
    page = new Gui::Dotplot2dWidget(dataSet.get(), &exporter, &window);
    page->resize(1400, 1000);
    window.show();
    page->processNewChannelConfiguration(dataSet->axisParameters());
    page->onChamberSelectionChanged({LibOrvid::Index(0)});
    // One page of three plots: one page of pictures a chamber list.
    namespace Pages = TestSupport::Dotplot2dPages;
    page->loadNewPlotSets({Pages::page(Pages::entry(0, 2), Pages::entry(4, 2), Pages::entry(0, 4))});
}

ReportFixture::~ReportFixture() = default;

std::wstring ReportFixture::write(const QString& path, bool withAuditTrail)
{
    return write(path, withAuditTrail, exporter);
}

std::wstring ReportFixture::write(const QString& path, bool withAuditTrail, Gui::PlotExporter& plots)
{
    auto* data = dataSet.get();
    QFutureWatcher<std::wstring> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<std::wstring>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [data, &plots, withAuditTrail, path] {
        try {
            PdfReportFileWriter().write(data, &plots, withAuditTrail, path.toStdWString());
            return std::wstring();
        } catch (const LibUtils::RuntimeError& error) {
            return error.wideMessage();
        } catch (...) {
            return std::wstring(L"not a RuntimeError");
        }
    }));
    if (!watcher.isFinished()) {
        loop.exec();
    }
    return watcher.result();
}

} // namespace Vostra::ZephralVexor::Testing
