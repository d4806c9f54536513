#pragma once
// A main window over a research-mode user service, with its settings in a folder of its own
// and the central screen's experiment tasks replaced by recorders.

#include "CentralScreenStandIn.h"

#include "shell/mainwindow/MainWindow.h"

#include "datamodelsupport/ServiceSession.h"

#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::Gui {

// The settings of this application go to a fresh folder while it lives.
class TemporarySettings {
public:
    TemporarySettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path()); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Clicks the button of that text in `modal`; false when there is none.
inline bool clickButton(QWidget* modal, const QString& text)
{
    for (auto* button : modal->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// Every text of the labels in `modal`, joined by new lines.
QString labelTexts(QWidget* modal);

// Runs `action`; the pop-ups it opens are answered in turn with the buttons of `answers`
// (rejected when there is no answer left). Returns their texts, in order.
QStringList answerPopUps(const std::function<void()>& action, const QStringList& answers);

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { CentralScreenStandIn::reset(); }
    ~MainWindowTest() override;

    // An experiment of two chambers, as loaded from a file.
    void loadExperiment();
    void markModified();

    TemporarySettings settingsFolder;
    TestSupport::ServiceSession session = TestSupport::ServiceSession::research();
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
};

} // namespace Vostra::Gui
