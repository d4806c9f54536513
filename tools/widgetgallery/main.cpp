#include "GalleryAreas.h"

int main(int argc, char** argv)
{
    using namespace Vostra::WidgetGallery;
    return Vostra::Tools::runGallery(argc, argv, QStringLiteral("widget-gallery"), [](Gallery& gallery) {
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
