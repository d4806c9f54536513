#pragma once
// A population editor over a generated experiment of three chambers on the channels Blue (0),
// Green (2) and Red (4), zoned by thresholds at 4000 in every channel, in a shown stand-in
// window of a regulated run with a user holding every permission; with handles on its controls
// and the answers its tests give to the pop-ups.

#include "screens/populations/PopulationEditor.h"
#include "screens/populations/ZoneListDelegate.h"
#include "screens/populations/ZoneSelector.h"
#include "screens/populations/ZonesPosititySelector.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/UniformThresholds.h"
#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/StandInMainWindow.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/widgets/CollapsableGroupBox.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

namespace Vostra::Gui::Populations::Tests {

using LibOrvid::ZoneContainer_t;
using LibOrvidQt::Data::ExperimentDataSet;
using LibOrvidQt::Population::Index;
using LibOrvidQt::Population::Population;

// The pop-up's label texts, one line each.
inline QString labelTexts(QWidget* popUp)
{
    QStringList texts;
    for (auto* label : popUp->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts.join(QLatin1Char('\n'));
}

// How a test leaves the next pop-up.
enum class Leave { ByButton, ByCloseAction, ByEscape };

// Leaves the pop-up by its button `answer`, by its "Close" action or by Escape.
inline void leavePopUp(QWidget* popUp, const QString& answer, Leave leave)
{
    switch (leave) {
    case Leave::ByCloseAction:
        static_cast<LibOrvidGui::PopUpWidget*>(popUp)->closeAction()->trigger();
        return;
    case Leave::ByEscape:
        QTest::keyClick(popUp, Qt::Key_Escape);
        return;
    case Leave::ByButton:
        for (auto* button : popUp->findChildren<QPushButton*>()) {
            if (button->text() == answer) {
                button->click();
                return;
            }
        }
        popUp->close();
    }
}

// Arms the watcher: the next pop-up's label texts go to `shown`, then it is left as
// leavePopUp says.
inline void answerNextPopUp(QString& shown, const QString& answer = QStringLiteral("OK"), Leave leave = Leave::ByButton)
{
    TestSupport::whenModalOpens([&shown, answer, leave](QWidget* modal) {
        shown += labelTexts(modal);
        leavePopUp(modal, answer, leave);
    });
}

// Three chambers of 200 droplets over `channels`, zoned by thresholds at 4000 in every channel,
// as the data set's experiment.
inline void loadThresholdExperiment(ExperimentDataSet& dataSet, const std::vector<std::size_t>& channels)
{
    auto experiment = TestSupport::ExperimentBuilder().channels(channels).chambers(3).dropletsPerChamber(200).build();
    TestSupport::applyUniformThresholds(experiment, 4000);
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

class EditorPage {
public:
    // `loaded` false: a data set without experiment. Population 0 "P" (zones 1, colour
    // #b37c4e) and population 1 "Q" (zones 2 and 3, specific negatives 0 and 4).
    explicit EditorPage(bool loaded = true, std::vector<std::size_t> channels = {0, 2, 4})
    {
        session.loginWithAllPermissions(L"admin");
        if (loaded) {
            loadThresholdExperiment(dataSet, channels);
            addStoredPopulation(Population({1}, QStringLiteral("P"), QColor(179, 124, 78)));
            Population q({2, 3}, QStringLiteral("Q"), QColor(Qt::darkCyan));
            q.m_has_specific_negative_zones = true;
            q.negative_zones = {0, 4};
            addStoredPopulation(q);
        }
        window.placeAt(QRect(20, 20, 1600, 950));
        editor = new PopulationEditor(&dataSet, &window);
        editor->resize(1600, 950);
        editor->processNewChannelConfiguration(dataSet.axisParameters());
        window.show();
        zones = editor->zoneSelector();
        table = editor->findChild<QTableView*>(QStringLiteral("population_list"));
        QApplication::processEvents();
    }

    void addStoredPopulation(const Population& population)
    {
        const auto added = dataSet.addPopulation();
        dataSet.experiment().population(added) = population;
        dataSet.onPopulationUpdated(added);
    }

    QPushButton* button(const QString& text) const
    {
        for (auto* candidate : editor->findChildren<QPushButton*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }
    QPushButton* add() const { return button(QStringLiteral("Add Population")); }
    QPushButton* remove() const { return button(QStringLiteral("Remove Population")); }
    QPushButton* edit() const { return editor->findChild<QPushButton*>(QStringLiteral("edit_population_button")); }
    QPushButton* apply() const { return editor->findChild<QPushButton*>(QStringLiteral("apply_population_button")); }
    QPushButton* cancel() const { return editor->findChild<QPushButton*>(QStringLiteral("cancel_population_button")); }

    // A click on the population's row, as the user picks it.
    void pickPopulation(int row) const
    {
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // A click on a cell of the zone table; with Ctrl it adds the row to the selection.
    void clickZoneCell(std::size_t zone, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        auto* zoneTable = zones->zoneTable();
        const QRect cell = zoneTable->visualRect(zoneTable->model()->index(static_cast<int>(zone), column));
        QTest::mouseClick(zoneTable->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // EDIT on the population's row.
    void startEditing(int row) const
    {
        pickPopulation(row);
        edit()->click();
    }

    // Unfolds the specific-negatives section and clicks its button `text`.
    void clickNegativesButton(const QString& text) const
    {
        editor->findChild<LibOrvidGui::CollapsableGroupBox*>(QStringLiteral("specific_negatives_section"))
            ->setCollapsed(false);
        button(text)->click();
    }

    const LibOrvidQt::ZoneModel& zoneModel() const { return *dataSet.zoneModel(); }
    const Population& stored(std::size_t index) const { return dataSet.population(Index(index)); }

    std::vector<std::wstring> entries() const
    {
        std::vector<std::wstring> messages;
        for (const auto& entry : dataSet.experiment().auditTrail()) {
            messages.push_back(entry.message);
        }
        return messages;
    }
    std::wstring lastEntry() const
    {
        const auto all = entries();
        return all.empty() ? std::wstring() : all.back();
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    ExperimentDataSet dataSet;
    TestSupport::StandInMainWindow window;
    PopulationEditor* editor = nullptr;
    ZoneSelector* zones = nullptr;
    QTableView* table = nullptr;
};

} // namespace Vostra::Gui::Populations::Tests
