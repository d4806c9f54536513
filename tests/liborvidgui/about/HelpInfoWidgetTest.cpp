/*
 * Checks the help page that is built from an ApplicationInfo: its symbols, title, version, legal
 * text and third-party notices. The use category decides which symbol labels exist, and the tests
 * find the labels by object name. The notices behave differently from the rest: the page starts
 * with a placeholder and gets the real text from a Qt resource once it is shown. The last test
 * calls the loading function directly with a resource path that does not exist.
 */
#include "liborvidgui/about/HelpInfoWidget.h"

#include "guitestsupport/ModalWatcher.h"

#include <QFile>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

// The first manual link has no name and the second has one, so both ways of writing a link appear
// in the legal text. The device identifier stays unset until a test needs it.
Gui::ApplicationInfo applicationInfo(int useCategory)
{
    Gui::ApplicationInfo info;
    info.version = LibUtils::VostraVersion(2, 5, 1, 7);
    info.useCategory = useCategory;
    info.displayName = L"Zephral Vexor";
    info.catalogueReference = L"REF 0000-01";
    info.aboutText = L"<p>For research use.</p>";
    info.manualLinks = {{L"", L"https://manuals.example/reader"}, {L"Scanner", L"https://manuals.example/scanner"}};
    return info;
}

// The replacement text separates a label that does not exist from one that exists but is empty,
// which the check of an empty udiText depends on.
QString textOf(const QWidget& page, const char* name)
{
    const auto* label = page.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
}

// In Qt 5 pixmap() returns a pointer that is null when the label has no picture, so it is tested
// before the picture itself.
bool showsPixmap(const QWidget& page, const char* name)
{
    const auto* label = page.findChild<QLabel*>(name);
    return label != nullptr && label->pixmap() != nullptr && !label->pixmap()->isNull();
}

TEST(HelpInfoWidget, TheApplicationsLabelClassShowsOnlyTheInstructionsAndConformitySymbols)
{
    const HelpInfoWidget page(applicationInfo(1));
    EXPECT_TRUE(showsPixmap(page, "ifuSymbol"));
    EXPECT_TRUE(showsPixmap(page, "ceSymbol"));
    // The three labels must not exist at all in this category. Hiding them would not be enough,
    // since findChild also finds hidden children.
    EXPECT_EQ(page.findChild<QLabel*>("ivdSymbol"), nullptr);
    EXPECT_EQ(page.findChild<QLabel*>("udiSymbol"), nullptr);
    EXPECT_EQ(page.findChild<QLabel*>("udiText"), nullptr);
    for (const char* picture : {"logo", "manufacturer"}) {
        EXPECT_TRUE(showsPixmap(page, picture)) << picture;
    }
    EXPECT_EQ(page.findChild<QLabel*>("ifuSymbol")->pixmap()->size(), QSize(40, 40));
}

TEST(HelpInfoWidget, UseCategoryZeroAddsTheDeviceIdentifierAndTheDiagnosticSymbol)
{
    Gui::ApplicationInfo info = applicationInfo(0);
    const HelpInfoWidget withoutIdentifier(info);
    EXPECT_TRUE(showsPixmap(withoutIdentifier, "udiSymbol"));
    EXPECT_TRUE(showsPixmap(withoutIdentifier, "ivdSymbol"));
    // Without an identifier the label is still created, with an empty text. A missing label would
    // give "<no label>" and fail here.
    EXPECT_EQ(textOf(withoutIdentifier, "udiText"), "");

    info.deviceIdentifier = L"(01)00000000000000";
    // A second page is built because the first one was made from the info before the identifier
    // was set.
    const HelpInfoWidget withIdentifier(info);
    EXPECT_EQ(textOf(withIdentifier, "udiText"), "(01)00000000000000");
}

TEST(HelpInfoWidget, TitleVersionAndLegalTextWithTheManualLinks)
{
    const HelpInfoWidget page(applicationInfo(1));
    EXPECT_EQ(textOf(page, "title"), "Zephral Vexor<br>REF 0000-01");
    EXPECT_EQ(textOf(page, "version"), "Version : 2.5.1.7");
    const QString legal = textOf(page, "legalText");
    // The markup is compared letter for letter. The unnamed link follows the sentence about the
    // manual directly and shows its own address, while the named one gets the prefix "Scanner: ".
    EXPECT_TRUE(legal.contains("<p>For research use.</p><br>Please refer to the user manual:<br>"
                               "<a href = \"https://manuals.example/reader\"><font color=\"gray\">"
                               "https://manuals.example/reader</font color></a><br>"
                               "Scanner: <a href = \"https://manuals.example/scanner\">"))
        << legal.toStdString();
    EXPECT_TRUE(legal.contains("<br>If support is needed, please contact the regional service & support team for "
                               "questions.<br>Pat.: <a href = \""));
    EXPECT_TRUE(page.findChild<QLabel*>("legalText")->openExternalLinks());
}

TEST(HelpInfoWidget, TheNoticesFollowEachShowAndListTheLinkedLibraries)
{
    HelpInfoWidget page(applicationInfo(1));
    // Before the first show the label holds a placeholder, and its leading " ..." is what the wait
    // below uses to tell it from the loaded text.
    EXPECT_EQ(textOf(page, "noticesText"), " ... Loading third-parties licenses ... ");
    page.resize(900, 850);
    page.show();
    // The text arrives some time after show() returns, so the test has to wait for it. ASSERT ends
    // the test if it does not come, as the checks below would then compare the placeholder.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !textOf(page, "noticesText").startsWith(" ..."); }));

    QFile resource(":/text/resource/vostra_text_info.txt");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(textOf(page, "noticesText"), QString::fromUtf8(resource.readAll()));

    QTextDocument shown;
    // The HTML is turned into plain text first, so tags and character entities cannot hide a
    // library name from the search.
    shown.setHtml(textOf(page, "noticesText"));
    const QString plain = shown.toPlainText();
    for (const char* library : {"Qt 5.15", "Boost 1.74", "OpenCV 4.6", "Insight Toolkit (ITK) 5.2", "Eigen 3",
             "yaml-cpp 0.7", "JSON for Modern C++", "C++ REST SDK", "OpenSSL 3", "Crypto++", "tl::expected",
             "Microsoft GSL"}) {
        EXPECT_TRUE(plain.contains(library)) << library;
    }
    EXPECT_TRUE(plain.contains("GNU LESSER GENERAL PUBLIC LICENSE"));
    EXPECT_TRUE(plain.contains("Apache License"));
    EXPECT_TRUE(plain.contains("Boost Software License - Version 1.0"));
}

TEST(HelpInfoWidget, WithoutANoticesPageTheMakersSiteIsShown)
{
    // A resource that cannot be found gives a built-in text that starts with a link, so the page
    // has something to show in place of the notices.
    const QString fallback = noticesText(":/text/resource/missing.txt");
    EXPECT_TRUE(fallback.startsWith("<a href=\"https://"));
    EXPECT_TRUE(fallback.contains("<br/><br/>Digital PCR is the 3rd generation"));
}

} // namespace
} // namespace Vostra::LibOrvidGui
