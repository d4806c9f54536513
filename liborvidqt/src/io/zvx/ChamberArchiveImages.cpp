#include "liborvidqt/io/zvx/ChamberArchiveImages.h"

#include "liborvidqt/io/zvx/ChamberResults.h"
#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"
#include "liborvidqt/io/zvx/ZvxForms.h"

#include "imageprocessing/ImagesSideBySide.h"

#include <QSet>

#include <exception>

namespace Vostra::LibOrvidQt::IO {

namespace {

const QChar separator = QLatin1Char('\\');

} // namespace

QString chamberLabelOfFolder(const QString& folderName)
{
    return folderName.section(QLatin1Char('_'), 0, 0);
}

bool isChamberFolder(ZvxArchive& archive, const QString& chipId, const QString& folderName, const QString& label,
                     const std::wstring& comment)
{
    if (chamberLabelOfFolder(folderName) != label) {
        return false;
    }
    const QString form = chipId + separator + folderName + separator + QStringLiteral("ChamberForm.xml");
    return archive.hasEntry(form) && readChamberComment(archive.readText(form).toStdWString()) == comment;
}

QString findChamberFolder(ZvxArchive& archive, const std::wstring& chipId, const std::wstring& label,
                          const std::wstring& comment)
{
    const QString chip = QString::fromStdWString(chipId);
    const QString chamberLabel = QString::fromStdWString(label);
    const QString inChip = chip + separator;
    QSet<QString> tried;
    for (const auto& name : archive.entryNames()) {
        if (!name.startsWith(inChip)) {
            continue;
        }
        const int end = name.indexOf(separator, inChip.size());
        if (end < 0) {
            continue;
        }
        const QString folderName = name.mid(inChip.size(), end - inChip.size());
        if (tried.contains(folderName)) {
            continue;
        }
        tried.insert(folderName);
        if (isChamberFolder(archive, chip, folderName, chamberLabel, comment)) {
            return inChip + folderName;
        }
    }
    return {};
}

ChamberArchiveImages readChamberArchiveImages(ZvxArchive& archive, const std::wstring& chipId,
                                              const std::wstring& label, const std::wstring& comment,
                                              const std::vector<std::size_t>& channelIds)
{
    const ExperimentFormSummary form = readExperimentForm(archive);
    ChamberArchiveImages images;
    const QString folder = findChamberFolder(archive, chipId, label, comment);
    if (folder.isEmpty()) {
        return images;
    }
    const QString inFolder = folder + separator;
    std::vector<QString> entries;
    for (const auto& name : archive.entryNames()) {
        if (name.startsWith(inFolder) && name.indexOf(separator, inFolder.size()) < 0 &&
            name.endsWith(QStringLiteral(".tif"))) {
            entries.push_back(name);
        }
    }
    // The channel images inflate, each through a zip handle of its own, and decode, and their
    // working copies are made, side by side; they are added in archive order, and the failure
    // met first in that order, of reading an image or of naming its channel, is the one thrown.
    LibImageProcessing::readImagesSideBySide(
        entries.size(),
        [&archive, &entries](std::size_t i) {
            return decodeArchivedChannelImage(archive.readBytesOnOwnHandle(entries[i]), entries[i]);
        },
        [&](std::size_t i, LibImageProcessing::Image working, LibImageProcessing::Image raw) {
            addArchivedChannelImage(images.channels, entries[i], std::move(working), std::move(raw),
                                    form.fluorophoreCount, form.isVersionOne);
        });
    images.displayImages = readChamberPngImages(archive, QString::fromStdWString(chipId),
                                                folder.mid(folder.indexOf(separator) + 1),
                                                chamberImageNumbers(channelIds, form));
    return images;
}

} // namespace Vostra::LibOrvidQt::IO
