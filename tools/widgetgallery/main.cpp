#include "GalleryAreas.h"

#include "gui/style/ApplicationFont.h"

int main(int argc, char** argv)
{
    using namespace Vostra::WidgetGallery;
    return Vostra::Tools::runGallery(argc, argv, QStringLiteral("widget-gallery"), [](Gallery& gallery) {
        // The pictures show the widgets in the font the application runs with.
        Vostra::Gui::installApplicationFont();
        addStyles(gallery);
        addPopUps(gallery);
        addLogin(gallery);
        addWaiting(gallery);
        addSmallWidgets(gallery);
        addImageView(gallery);
        addChannelSelection(gallery);
        addFileSelectors(gallery);
        addAboutPage(gallery);
    });
}
