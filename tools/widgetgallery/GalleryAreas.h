#pragma once
// The areas of the widget library, each of which puts its widgets into the gallery.

#include "gallery/Gallery.h"

namespace Vostra::WidgetGallery {

using Tools::Gallery;

void addStyles(Gallery& gallery);
void addPopUps(Gallery& gallery);
void addLogin(Gallery& gallery);
void addWaiting(Gallery& gallery);
void addSmallWidgets(Gallery& gallery);
void addImageView(Gallery& gallery);
void addChannelSelection(Gallery& gallery);
void addFileSelectors(Gallery& gallery);
void addAboutPage(Gallery& gallery);

} // namespace Vostra::WidgetGallery
