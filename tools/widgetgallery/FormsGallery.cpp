/*
 * Builds the channel selectors, the file selectors and the about page with made-up data and hands
 * each to the gallery to be written as a picture. The widgets live on the stack of the function
 * that saves them, and a child created with new is freed along with the panel that holds it. Most
 * pictures can be taken at once, but the about page fills in its notices later, so its helper
 * keeps the event loop running before it saves.
 */
#include "GalleryAreas.h"

#include "liborvidgui/about/HelpInfoWidget.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"
#include "liborvidgui/files/FileSelector.h"
#include "liborvidgui/style/Palette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vostra::WidgetGallery {

using namespace LibOrvidGui;

namespace {

Gui::ApplicationInfo applicationInfo(int useCategory)
{
    Gui::ApplicationInfo info;
    info.version = LibUtils::VostraVersion(1, 0, 0, 0);
    info.useCategory = useCategory;
    info.displayName = L"Zephral Vexor";
    info.catalogueReference = L"REF 0000-01";
    // Only category 0 gets a device identifier, so the two about pages differ in this field as
    // well as in the category itself.
    if (useCategory == 0) {
        info.deviceIdentifier = L"(01)00000000000000(10)0001";
    }
    info.aboutText = L"<p>Analysis software for digital PCR experiments.</p>";
    info.manualLinks = {{L"", L"https://manuals.vostra.example/reader"},
        {L"Scanner", L"https://manuals.vostra.example/scanner"}};
    return info;
}

// Shows the about page until its notices are loaded.
void saveAboutPage(Gallery& gallery, int useCategory, const QString& name)
{
    HelpInfoWidget page(applicationInfo(useCategory));
    page.resize(900, 850);
    page.show();
    const auto* notices = page.findChild<QLabel*>(QStringLiteral("noticesText"));
    QElapsedTimer waited;
    waited.start();
    // Running the event loop lets the page replace its placeholder, which starts with " ...". The
    // wait is given up after about three seconds, and the picture is then written with whatever
    // text is there.
    while (notices->text().startsWith(QStringLiteral(" ...")) && waited.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    gallery.save(&page, name);
}

} // namespace

void addChannelSelection(Gallery& gallery)
{
    QList<ChannelSelectionWidget::ChannelEntry> threeChannels;
    QList<ChannelSelectionWidget::ChannelEntry> sixChannels;
    for (const auto& [channel, color] : channelColors) {
        const ChannelSelectionWidget::ChannelEntry entry{QColor(color), QStringLiteral("Channel %1").arg(channel), channel};
        sixChannels.append(entry);
        // Even channel numbers go into the short list too: with channels 0 to 5 it gets 0, 2 and
        // 4, so this selector shows numbers with gaps.
        if (channel % 2 == 0) {
            threeChannels.append(entry);
        }
    }
    ChannelSelectionWidget three(threeChannels);
    gallery.save(&three, QStringLiteral("channel_selection_three"));
    ChannelSelectionWidget six(sixChannels);
    // Button names count from one, so this is the fourth button. The click goes through the
    // widget's own handling, and the name must exist because the result of findChild is used
    // unchecked.
    six.findChild<QPushButton*>(QStringLiteral("ChannelButton4"))->click();
    gallery.save(&six, QStringLiteral("channel_selection_six_fourth_chosen"));
}

void addFileSelectors(Gallery& gallery)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    layout->addWidget(new QLabel(QStringLiteral("Must exist, empty")));
    layout->addWidget(new FileSelector(true, QStringLiteral("Select a file"), QStringLiteral("*.zvx"), 0));
    layout->addWidget(new QLabel(QStringLiteral("Must exist, an existing folder")));
    auto* existing = new FileSelector(true, QStringLiteral("Select a folder"), QString(), 1);
    // The temporary folder is a path that can be expected to exist on the machine running the
    // gallery, which this "must exist" case needs.
    existing->findChild<QLineEdit*>()->setText(QDir::tempPath());
    layout->addWidget(existing);
    layout->addWidget(new QLabel(QStringLiteral("Free, empty")));
    layout->addWidget(new FileSelector(false, QStringLiteral("Select a file"), QStringLiteral("*.yaml"), 0));
    layout->addWidget(new QLabel(QStringLiteral("Must exist, disabled")));
    auto* disabled = new FileSelector(true, QStringLiteral("Select a file"), QStringLiteral("*.zvx"), 0);
    // The selector is disabled as a whole, which also disables the child widgets inside it.
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    gallery.save(&panel, QStringLiteral("file_selectors"));
}

void addAboutPage(Gallery& gallery)
{
    saveAboutPage(gallery, 1, QStringLiteral("about_page"));
    saveAboutPage(gallery, 0, QStringLiteral("about_page_label_class_0"));
}

} // namespace Vostra::WidgetGallery
