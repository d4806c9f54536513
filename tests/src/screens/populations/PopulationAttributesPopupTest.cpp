// The population attributes pop-up: what it shows, the name check (exact and case-sensitive,
// the edited population left out), and the audit text of a new population.

#include "screens/populations/PopulationAttributesPopup.h"
#include "screens/populations/PopulationTexts.h"

#include "experimentmvc/ColorEditor.h"
#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/StandInMainWindow.h"
#include "liborvidqt/population/PopulationHolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui::Populations {
namespace {

using LibOrvidQt::Population::Index;

// One name typed into the pop-up. `edited` is the population being changed, or none when a new one
// is created.
struct NameCase {
    std::string name;
    QString entered;
    boost::optional<Index> edited;
    bool accepted;
};

TEST(PopulationAttributesPopup, RefusesOnlyANameAnotherPopulationHas)
{
    LibOrvidQt::Population::PopulationHolder populations;
    // "Blue" gets index 0 and "Doubles" index 1, which the cases refer to as Index(1).
    populations.at(populations.add()).name = QStringLiteral("Blue");
    populations.at(populations.add()).name = QStringLiteral("Doubles");
    TestSupport::StandInMainWindow window;
    window.placeAt(QRect(50, 50, 900, 700));
    window.show();

    const std::vector<NameCase> cases{
        {"another population's name", "Doubles", boost::none, false},
        {"differs in letter case", "doubles", boost::none, true},
        {"a new name", "Singles", boost::none, true},
        {"the edited population's own name", "Doubles", Index(1), true},
        {"another's name while editing", "Blue", Index(1), false},
    };
    for (const auto& c : cases) {
        PopulationAttributesPopup popup(&populations, &window);
        popup.setPopulation(QStringLiteral("New Population"), QColor(179, 124, 78, 255), c.edited);
        EXPECT_EQ(popup.nameField()->text(), "New Population") << c.name;
        EXPECT_EQ(popup.colorEditor()->color(), QColor(179, 124, 78)) << c.name;
        QString error;
        bool stayedOpen = false;
        // Armed before exec(), which blocks until the pop-up closes; the typing and clicking
        // happen inside this callback.
        TestSupport::whenModalOpens([&](QWidget* modal) {
            auto* shown = static_cast<PopulationAttributesPopup*>(modal);
            // A refused name opens a message from within the OK click, so a second watcher must be
            // armed before that click. It collects the label texts and closes the message, which
            // lets click() return.
            if (!c.accepted) {
                TestSupport::whenModalOpens([&](QWidget* message) {
                    for (auto* label : message->findChildren<QLabel*>()) {
                        error += label->text();
                    }
                    message->close();
                });
            }
            shown->nameField()->setText(c.entered);
            shown->okButton()->click();
            // An accepted name closes the pop-up at the click. After a refusal it stays open and
            // has to be closed here, or exec() would never return.
            stayedOpen = shown->isVisible();
            if (stayedOpen) {
                shown->close();
            }
        });
        const int result = popup.exec();
        // Closing the pop-up after a refusal must not count as acceptance.
        EXPECT_EQ(result == QDialog::Accepted, c.accepted) << c.name;
        EXPECT_EQ(stayedOpen, !c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(popup.populationName(), c.entered) << c.name;
        } else {
            EXPECT_TRUE(error.contains("This population name already exists.")) << c.name;
        }
    }
}

TEST(PopulationTexts, ListTheZonesOnePerLine)
{
    EXPECT_EQ(zoneListText({}), L"");
    // Each zone brings its own leading line break, tab and hyphen, so the list can be appended
    // directly to a heading.
    EXPECT_EQ(zoneListText({3, 12}), L"\n\t-3\n\t-12");
    // With no zones the text ends right after the colon.
    EXPECT_EQ(populationCreatedText(QStringLiteral("P"), {}), L"New population created: P with zones:");
}

} // namespace
} // namespace Vostra::Gui::Populations
