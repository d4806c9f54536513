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

// Whether the folder's "ChamberForm.xml", when it has one, gives `comment` as the chamber
// comment. A folder without a form matches any comment.
bool chamberFolderHasComment(ZvxArchive& archive, const QString& folder, const std::wstring& comment);

// The chamber's folder "<chip>\<label>_<sample>": the first folder of that chip whose name
// is the label followed by "_" (so "A1" never takes the folder of "A10") and whose chamber
// form has the chamber's comment; empty when there is none.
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
// channel image that does not decode or is too large raises the reader's error.
ChamberArchiveImages readChamberArchiveImages(ZvxArchive& archive, const std::wstring& chipId,
                                              const std::wstring& label, const std::wstring& comment,
                                              const std::vector<std::size_t>& channelIds);

} // namespace Vostra::LibOrvidQt::IO
