#pragma once
// The chamber images of the data export: one PNG file per chamber and channel, each with the
// scale bar of the chamber views in its bottom-right corner.

#include <QDir>
#include <QImage>
#include <QString>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

// "1.7 mm": the bar's 250 pixels at 6.7 micrometres per pixel.
QString chamberImageScaleBarLabel();

// The image as its file shows it: a grey image (8- or 16-bit) as 8-bit grey, any other as
// 32-bit colour, with the scale bar drawn in white and black at the bottom right.
QImage imageWithScaleBar(const QImage& image);

// Writes, for every chamber in storage order and every channel of the experiment (ascending),
// "<experiment>_<chip>-<chamber>_<sample>_<channel id + 1>.png" into `folder` (which exists),
// each name part made safe by Data::fileNameComponent; a chamber without an image of a
// channel has no file of it. Images run side by side on Qt's global pool; an image stored as
// PNG is decoded into a temporary, so the data set keeps no more decoded images than before.
// A file that cannot be written: RuntimeError "Unable to write into " + path.
void writeChamberImageFiles(const LibOrvidQt::Data::ExperimentDataSet& dataSet, const QDir& folder);

} // namespace Vostra::Gui
