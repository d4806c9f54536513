/*
 * Pins down the record that getApplicationInfo() returns: its version, names, manual links and
 * exact about text. It then shows that each call yields a separate copy and that the about page
 * displays the version from it.
 */
#include "gui/about/ApplicationInformation.h"

#include "liborvidgui/about/HelpInfoWidget.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

TEST(ApplicationInformation, DescribesThisBuild)
{
    const ApplicationInfo info = getApplicationInfo();
    EXPECT_EQ(info.version.toString(), "4.0.10.3");
    EXPECT_EQ(info.useCategory, 1);
    EXPECT_FALSE(info.regulated);
    EXPECT_EQ(info.displayName, L"Zephral Vexor");
    EXPECT_EQ(info.identifier, L"ZephralVexor");
    EXPECT_FALSE(info.deviceIdentifier.has_value());
    EXPECT_FALSE(info.catalogueReference.empty());
    EXPECT_EQ(getResearchApplicationName(), L"Zephral Vexor");

    // Stops the test on a wrong size, since begin() and rbegin() must not be dereferenced on an
    // empty container.
    ASSERT_EQ(info.manualLinks.size(), 2u);
    EXPECT_EQ(info.manualLinks.begin()->first, L"3-color orvid\u00AE system");
    EXPECT_EQ(info.manualLinks.rbegin()->first, L"6-color orvid\u00AE system");
    for (const auto& link : info.manualLinks) {
        // Searching backwards from position 0 can match only at the start, so 0 means the link
        // begins with the prefix.
        EXPECT_EQ(link.second.rfind(L"https://", 0), 0u);
    }
}

TEST(ApplicationInformation, AboutTextReadsExactly)
{
    EXPECT_EQ(getApplicationInfo().aboutText,
              L"The Zephral Vexor software is the data analysis application of the\u00A0orvid\u00AE system.<br>"
              L"Zephral Vexor software is used to analyze data from the images acquired using the Kavri6 or Kavri3 "
              L"instrument<br>and the Zephral Reader software, and to calculate the absolute concentrations of "
              L"targeted nucleic acids.<br>Zephral Vexor software is intended for use by laboratory personnel trained "
              L"in the techniques of Zephral Digital PCR\u2122<br>Zephral Vexor software is intended to be used only "
              L"with orvid\u00AE system.<br>For Research Use Only. Not for use in diagnostic procedures.<br>.");
}

TEST(ApplicationInformation, EveryCallBuildsAnIndependentRecord)
{
    ApplicationInfo first = getApplicationInfo();
    const ApplicationInfo second = getApplicationInfo();
    EXPECT_EQ(first, second);
    // Changes a text, a container and a nested field, so shared storage behind any of the three
    // would show in the next call.
    first.displayName = L"Changed";
    first.manualLinks.clear();
    first.version.state = 9;
    EXPECT_EQ(getApplicationInfo(), second);
    EXPECT_NE(first, second);
}

TEST(ApplicationInformation, TheAboutPageShowsTheRecord)
{
    const LibOrvidGui::HelpInfoWidget page(getApplicationInfo());
    const auto* version = page.findChild<QLabel*>(QStringLiteral("version"));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->text().endsWith(QStringLiteral("4.0.10.3")));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("udiText")), nullptr) << "use category 1 hides the identifier";
}

} // namespace
} // namespace Vostra::Gui
