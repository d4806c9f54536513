#pragma once
// The compensation screen over the control chambers of CompensationFixture.h, in a regulated
// run with electronic records (so that audit entries are kept), set up as the central screen
// does after an open, with its newCompensation applied to the data set as the shell's task
// does; file dialogs answered by script and pop-ups closed and kept.

#include "CompensationFixture.h"

#include "screens/compensation/CompensationWidget.h"
#include "screens/compensation/CompensationWidget2d.h"

#include "datamodelsupport/ServiceSession.h"
#include "gui/helpers/FileDialogs.h"
#include "guitestsupport/PopUpCloser.h"
#include "libelectronicrecords/RegulatoryData.h"
#include "visualization/dotplots/CompensationDotplot2d.h"
#include "visualization/matrix/MatrixWidget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QSignalSpy>

#include <deque>
#include <memory>

namespace Vostra::Gui::CompensationTests {

using Visualization::Dotplots::CompensationDotplot2d;

// Answers each dialog with the next scripted path (none left or empty: cancelled).
class ScriptedDialogs : public FileDialogs {
public:
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return next(caption);
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& path, const QString&) override
    {
        savePaths.push_back(path);
        return next(caption);
    }

    std::deque<QString> answers;
    QStringList captions;
    QStringList savePaths;

private:
    QString next(const QString& caption)
    {
        captions << caption;
        if (answers.empty()) {
            return QString();
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Closes every message pop-up that opens while it exists and keeps its text.
using PopUps = TestSupport::PopUpCloser;

enum class User { Analyst, WithoutPermissions };

class CompensationScreen {
public:
    explicit CompensationScreen(std::vector<std::size_t> channels = {0, 1, 2}, User user = User::Analyst)
        : experiment(controlChamberData(channels, user), 500, true)
    {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        setFileDialogs(std::move(scripted));
        screen = new CompensationWidget(&dataSet(), &experiment.window);
        screen->resize(1366, 860);
        pages = screen->plotPages();
        QObject::connect(screen, &CompensationWidget::newCompensation, screen,
                         [this](LibOrvid::CompensationWithName compensation) {
                             applied.push_back(compensation);
                             dataSet().setCompensation(compensation);
                             screen->updateLabels();
                         });
        // As the central screen does after an open.
        const auto axes = dataSet().axisParameters();
        screen->processNewChannelConfiguration(axes);
        screen->checkPermissions();
        screen->loadNewPlotSets(dataSet().plotSets());
        screen->onAxisUpdated(axes);
        screen->onExperimentLoaded();
        screen->show();
        QApplication::processEvents();
    }
    ~CompensationScreen() { setFileDialogs(nullptr); }

    ExperimentDataSet& dataSet() { return experiment.dataSet; }
    std::vector<CompensationDotplot2d*> plots() const
    {
        std::vector<CompensationDotplot2d*> list;
        for (const auto& [cell, plot] : pages->plots()) {
            list.push_back(plot);
        }
        return list;
    }
    QPushButton* button(const QString& text) const
    {
        for (auto* candidate : pages->findChildren<QPushButton*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }
    // The editor's field of a channel's coefficient for a fluorophore, or of its background
    // level (fluorophore -1).
    QDoubleSpinBox* field(int channel, int fluorophore) const
    {
        return pages->matrixEditor()->findChild<QDoubleSpinBox*>(QStringLiteral("compensation_matrix_widget_") +
                                                                 QString::number(channel) + QStringLiteral("_") +
                                                                 QString::number(fluorophore + 1));
    }
    QString nameLabel() const { return pages->findChild<QLabel*>(QStringLiteral("label_compensation_name"))->text(); }
    // The screen's own entries: the data set records each compensation it sets besides.
    std::vector<std::wstring> auditMessages()
    {
        std::vector<std::wstring> messages;
        for (const auto& entry : dataSet().experiment().auditTrail()) {
            if (entry.message.rfind(L"Setting compensation matrix named: ", 0) != 0) {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }
    // The plots' previews, all equal, or none when they differ or one has none.
    boost::optional<LibOrvid::Compensation> preview() const
    {
        const auto first = plots().front()->compensation();
        for (auto* plot : plots()) {
            if (!plot->compensation() || plot->compensation() != first) {
                return boost::none;
            }
        }
        return first;
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    ControlExperiment experiment;
    ScriptedDialogs* dialogs = nullptr;
    CompensationWidget* screen = nullptr;
    CompensationWidget2d* pages = nullptr;
    std::vector<LibOrvid::CompensationWithName> applied;

private:
    // Logs the user in first: the experiment's records are made in the session.
    std::vector<std::size_t> controlChamberData(std::vector<std::size_t> channels, User user)
    {
        if (user == User::Analyst) {
            session.loginWithAllPermissions(L"admin");
        } else {
            session.loginWithoutPermissions(L"reader");
        }
        return channels;
    }
};

} // namespace Vostra::Gui::CompensationTests
