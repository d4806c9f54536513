// The by-name calls that carry arguments through the meta-type system: the queued setMatrix
// of the compensation screen and the 2-D plot export that the export tasks call from a
// worker thread with a blocking queued connection. Their receivers are test objects that
// declare the slots as the contract does.

#include "MetaObjectContract.h"
#include "TestReceivers.h"

#include "shell/startup/MetaTypes.h"

#include "guitestsupport/ModalWatcher.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <qwt_plot_renderer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Vostra::Gui {
namespace {

using Visualization::MatrixReceiver;
using Visualization::TwoDExportReceiver;

// The declared signature of `method` of the receiver, and the one its contract row gives.
void expectContractSignature(const QObject& receiver, const char* method, const char* className)
{
    std::string declared;
    const QMetaObject* meta = receiver.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == method) {
            declared = meta->method(i).methodSignature().toStdString();
        }
    }
    std::string contract;
    for (const auto& entry : MetaObjectContract::findRow(className)->methods) {
        if (MetaObjectContract::methodName(entry.declaration) == method) {
            contract = MetaObjectContract::normalizedSignature(entry.declaration);
        }
    }
    EXPECT_EQ(declared, contract);
}

class CrossThreadCallsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerMetaTypes(); }
};

TEST_F(CrossThreadCallsTest, AQueuedSetMatrixArrivesAfterTheCurrentEventReturns)
{
    MatrixReceiver editor;
    expectContractSignature(editor, "setMatrix", "Vostra::Gui::Visualization::MatrixWidget");
    const LibOrvid::Compensation matrix(std::vector<double>{1.0, 0.25, 0.0, 1.0, 0.0, 0.0});

    bool arrivedDuringTheEvent = true;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QMetaObject::invokeMethod(&editor, "setMatrix", Qt::QueuedConnection,
                                              QArgument<LibOrvid::Compensation>("LibOrvid::Compensation", matrix)));
        arrivedDuringTheEvent = editor.received.has_value();
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return editor.received.has_value(); }));
    EXPECT_FALSE(arrivedDuringTheEvent);
    EXPECT_EQ(editor.received->channelCount(), 2u);
    EXPECT_TRUE(*editor.received == matrix);
    EXPECT_FALSE(editor.received->isIdentity());
}

TEST_F(CrossThreadCallsTest, TheTwoDExportRunsOnTheGuiThreadAndAnswersTheWorker)
{
    TwoDExportReceiver page;
    expectContractSignature(page, "exportTwoD", "Vostra::Gui::Dotplot2dWidget");
    QwtPlotRenderer plotRenderer;
    QwtPlotRenderer* renderer = &plotRenderer;
    const QList<LibOrvid::Index> chambers{LibOrvid::Index(1), LibOrvid::Index(4)};

    // Called the way the plot exporter's worker calls it; the worker waits for the answer.
    const auto exportFromWorker = [&](bool answer) {
        page.answer = answer;
        std::atomic<bool> done{false};
        bool invoked = false;
        bool result = !answer;
        std::thread worker([&] {
            invoked = QMetaObject::invokeMethod(
                &page, "exportTwoD", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, result),
                QArgument<QwtPlotRenderer*>("QwtPlotRenderer*", renderer),
                QArgument<QList<LibOrvid::Index>>("QList<Vostra::LibOrvid::Index>", chambers),
                Q_ARG(QString, QStringLiteral("plot.png")), Q_ARG(QString, QStringLiteral("/exports")));
            done = true;
        });
        const bool answered = TestSupport::waitUntil([&] { return done.load(); });
        worker.join();
        EXPECT_TRUE(answered);
        EXPECT_TRUE(invoked);
        return result;
    };
    EXPECT_TRUE(exportFromWorker(true));
    EXPECT_EQ(page.calledOn, QThread::currentThread());
    EXPECT_EQ(page.receivedRenderer, renderer);
    EXPECT_EQ(page.chambers, 2);
    EXPECT_EQ(page.path, "/exports/plot.png");
    EXPECT_FALSE(exportFromWorker(false));

    // On the application's own thread the automatic connection is a direct call.
    bool direct = false;
    page.answer = true;
    ASSERT_TRUE(QMetaObject::invokeMethod(&page, "exportTwoD", Qt::AutoConnection, Q_RETURN_ARG(bool, direct),
                                          QArgument<QwtPlotRenderer*>("QwtPlotRenderer*", renderer),
                                          QArgument<QList<LibOrvid::Index>>("QList<Vostra::LibOrvid::Index>", {}),
                                          Q_ARG(QString, QString()), Q_ARG(QString, QString())));
    EXPECT_TRUE(direct);
    EXPECT_EQ(page.chambers, 0);
}

} // namespace
} // namespace Vostra::Gui
