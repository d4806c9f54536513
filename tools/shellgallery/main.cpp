#include "ShellGallery.h"

int main(int argc, char** argv)
{
    using namespace Vostra::ShellGallery;
    return Vostra::Tools::runGallery(argc, argv, QString(), [](Gallery& gallery) {
        addButtons(gallery);
        addTabWidgets(gallery);
        addLeftMenu(gallery);
        addSmallWidgets(gallery);
        addMissingFiles(gallery);
        addPickModes(gallery);
        addScreen(gallery);
        addPictures(gallery);
    });
}
