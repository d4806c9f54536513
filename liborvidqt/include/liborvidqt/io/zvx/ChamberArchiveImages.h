#pragma once
// A chamber's images in the reader archive it was imported from, read again for a new
// analysis: the raw channel images (".tif") that the analysis runs on, and the display
// images (".png") that the re-analysed chamber shows.

#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"

#include <QImage>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt::IO {

// The chamber label a chamber folder's name gives: the name up to its first "_", the whole
// name when it has none ("A1_S1" and "A1" give "A1", "A10_S" gives "A10").
QString chamberLabelOfFolder(const QString& folderName);

// Whether "<chip>\<folder name>" is a folder of the chamber: the folder's name gives the label,
// and the folder holds a "ChamberForm.xml" whose chamber comment is `comment` (a folder
// without a form was never imported). The form's reader errors propagate.
bool isChamberFolder(ZvxArchive& archive, const QString& chipId, const QString& folderName, const QString& label,
                     const std::wstring& comment);

// The chamber's folder "<chip>\<folder name>": the first folder of the chip, in archive order,
// that isChamberFolder accepts; empty when there is none.
QString findChamberFolder(ZvxArchive& archive, const std::wstring& chipId, const std::wstring& label,
                          const std::wstring& comment);

struct ChamberArchiveImages {
    LibOrvid::Analysis::ChipAllChannels channels;
    // One per channel id, in ascending order (see readChamberPngImages).
    std::vector<QImage> displayImages;
};

// Reads the experiment form first (std::runtime_error "Unable to find experiment form in
// <archive>" without one), then, in the chamber's folder (direct entries only, so never under
// "Raw_Images"), every ".tif" as a channel image and the ".png" display images of the
// channels. Extensions are case-sensitive. A chamber without a folder gives no images; a
// channel image that does not decode or is too large raises the reader's error, the first
// such image in archive order when there are several (the channel images are inflated and
// decoded side by side, on the analysis' worker pool).
ChamberArchiveImages readChamberArchiveImages(ZvxArchive& archive, const std::wstring& chipId,
                                              const std::wstring& label, const std::wstring& comment,
                                              const std::vector<std::size_t>& channelIds);

} // namespace Vostra::LibOrvidQt::IO
