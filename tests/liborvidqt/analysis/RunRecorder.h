#pragma once
// Records the signals of one analysis run, in the order the test's thread receives them.

#include "liborvidqt/analysis/ZephralVexor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <string>
#include <vector>

// The application object the runner's event-driven chain needs; made once per process.
inline void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "liborvidqt_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

class RunRecorder : public QObject {
public:
    explicit RunRecorder(Vostra::LibOrvidQt::ZephralVexor& runner)
    {
        using Vostra::LibOrvidQt::ZephralVexor;
        connect(&runner, &ZephralVexor::starting, this, [this] { events.push_back("starting"); });
        connect(&runner, &ZephralVexor::newStep, this, [this](double fraction, const QString& message) {
            events.push_back("step " + QString::number(fraction * 7.0, 'f', 3).toStdString() + " " +
                             message.toStdString());
        });
        connect(&runner, &ZephralVexor::error, this, [this](const QString& message) {
            events.push_back("error " + message.toStdString());
            end();
        });
        connect(&runner, &ZephralVexor::done, this,
                [this](const Vostra::LibOrvidQt::StatisticsByChannel& statistics_,
                       const Vostra::LibOrvid::Analysis::QualityCriteria& quality_,
                       const Vostra::LibOrvid::Analysis::DropletContainer_t& droplets_) {
                    events.push_back("done");
                    statistics = statistics_;
                    quality = quality_;
                    droplets = droplets_;
                    end();
                });
    }

    // Waits for the run's end, then lets every task and queued signal of it finish, so
    // that a second `error` or `done` would be recorded too.
    void waitForEnd()
    {
        if (!m_ended) {
            QTimer::singleShot(120000, &m_loop, &QEventLoop::quit);
            m_loop.exec();
        }
        QThreadPool::globalInstance()->waitForDone();
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    std::size_t count(const std::string& prefix) const
    {
        std::size_t found = 0;
        for (const auto& event : events) {
            found += event.rfind(prefix, 0) == 0;
        }
        return found;
    }

    std::vector<std::string> events;
    Vostra::LibOrvidQt::StatisticsByChannel statistics;
    Vostra::LibOrvid::Analysis::QualityCriteria quality;
    Vostra::LibOrvid::Analysis::DropletContainer_t droplets;

private:
    // A run may end before the test waits for it (a failure found at once).
    void end()
    {
        m_ended = true;
        m_loop.quit();
    }

    QEventLoop m_loop;
    bool m_ended = false;
};
