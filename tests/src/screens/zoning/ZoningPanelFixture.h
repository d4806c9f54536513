/*
 * Builds a real ZoningWidget on a data set filled with a small generated experiment, and lets
 * tests drive it through its own controls. Input goes in through the line edits, buttons and combo
 * boxes; results are read back from the data set, as the current zoning, the temporary zoning and
 * the audit trail messages. Handlers that open a pop-up need the watcher armed first, because the
 * pop-up is answered while the handler runs. Controls are found by type, object name or visible
 * text, so renaming one in the widgets breaks the lookups here.
 */
#pragma once
// A zoning panel over a generated experiment of three chambers on the channels Blue (0),
// Green (2) and Red (4), in a shown stand-in window, with handles on its controls.

#include "screens/zoning/PolygonsWidget.h"
#include "screens/zoning/ThresholdEditor.h"
#include "screens/zoning/ThresholdsWidget.h"
#include "screens/zoning/ZoningWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/StandInMainWindow.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace Vostra::Gui::ZoningTests {

using LibOrvidQt::Data::ExperimentDataSet;
namespace Zoning = LibOrvidQt::Zoning;

inline std::size_t thresholdOf(const Zoning::Zoning& zoning, std::size_t channel, std::size_t chamber)
{
    return Zoning::threshold(zoning, LibOrvidQt::ThresholdKey{channel, LibOrvid::Index(chamber)});
}

// Arms the watcher: the pop-up's label texts go to `shown`, then the button `answer` is clicked.
inline void answerNextPopUp(QString& shown, const QString& answer = QStringLiteral("OK"))
{
    // `shown` is captured by reference and must still exist when the pop-up opens; `answer` is
    // copied, so a temporary is fine.
    TestSupport::whenModalOpens([&shown, answer](QWidget* modal) {
        for (auto* label : modal->findChildren<QLabel*>()) {
            shown += label->text();
        }
        for (auto* button : modal->findChildren<QPushButton*>()) {
            // The text must match exactly. Without a match nothing is clicked and the pop-up stays
            // open.
            if (button->text() == answer) {
                button->click();
                return;
            }
        }
    });
}

class ZoningPanel {
public:
    // `loaded` false: a data set without experiment.
    explicit ZoningPanel(bool loaded = true, std::vector<std::size_t> channels = {0, 2, 4})
    {
        if (loaded) {
            auto experiment = TestSupport::ExperimentBuilder().channels(channels).chambers(3).dropletsPerChamber(200).build();
            // The channel count is read here because the next statement moves the experiment away.
            LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
            dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
            // As an import leaves it: computed thresholds common to all chambers.
            dataSet.setThresholdsAndReconnect(dataSet.compensation().compensation, dataSet.channelIds());
        }
        window.placeAt(QRect(50, 50, 1100, 420));
        // The window is the parent and deletes the panel, so the raw pointers below own nothing.
        panel = new ZoningWidget(&dataSet, LibOrvidQt::FourColors, &window);
        panel->resize(1100, 420);
        window.show();
        thresholds = panel->findChild<ThresholdsWidget*>();
        polygons = panel->findChild<PolygonsWidget*>();
        strategy = panel->findChild<QComboBox*>(QStringLiteral("zoningwidget_zoning_cb"));
        scope = panel->findChild<QComboBox*>(QStringLiteral("zoningwidget_thresholding_cb"));
    }

    QLineEdit* field(std::size_t position) const
    {
        // Collected anew on each call, so no pointer to a replaced editor is kept. Positions
        // follow the order of the editors: with the default channels 0, 1 and 2 are Blue, Green
        // and Red.
        std::vector<QLineEdit*> fields;
        for (auto* editor : thresholds->findChildren<ThresholdEditor*>()) {
            fields.push_back(editor->findChild<QLineEdit*>());
        }
        // at() throws when there is no such field, as with no experiment loaded.
        return fields.at(position);
    }
    void type(std::size_t position, const QString& value) const
    {
        field(position)->setText(value);
        // Setting the text does not commit it; the Return key does.
        QTest::keyClick(field(position), Qt::Key_Return);
    }
    QPushButton* thresholdButton(const QString& text) const { return buttonIn(thresholds, text); }
    QPushButton* polygonButton(const QString& text) const { return buttonIn(polygons, text); }

    std::vector<std::wstring> entries() const
    {
        std::vector<std::wstring> messages;
        for (const auto& entry : dataSet.experiment().auditTrail()) {
            messages.push_back(entry.message);
        }
        return messages;
    }
    // A reference to the live zoning: copy it to compare with a later state.
    const Zoning::Zoning& current() const { return dataSet.experiment().zoning(); }
    const Zoning::Zoning& temporary() const { return dataSet.experiment().temporaryZoning(); }

    // Switches the strategy box to `index`, answering the question with `answer`.
    void chooseStrategy(int index, const QString& answer)
    {
        // A local, so the question has to open and be answered before setCurrentIndex() returns.
        QString shown;
        answerNextPopUp(shown, answer);
        strategy->setCurrentIndex(index);
    }

    // Declared before the window, so it is destroyed after the window and the panel that points to
    // it.
    ExperimentDataSet dataSet;
    TestSupport::StandInMainWindow window;
    ZoningWidget* panel;
    ThresholdsWidget* thresholds;
    PolygonsWidget* polygons;
    QComboBox* strategy;
    QComboBox* scope;

private:
    static QPushButton* buttonIn(QWidget* parent, const QString& text)
    {
        for (auto* button : parent->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        // Callers use the result unchecked, so a text given to these helpers must match an
        // existing button.
        return nullptr;
    }
};

} // namespace Vostra::Gui::ZoningTests
