#include "liborvidqt/io/zvx/ChamberArchiveImages.h"

#include "liborvidqt/io/zvx/ChamberResults.h"
#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"
#include "liborvidqt/io/zvx/ZvxForms.h"

namespace Vostra::LibOrvidQt::IO {

namespace {

const QChar separator = QLatin1Char('\\');

} // namespace

bool chamberFolderHasComment(ZvxArchive& archive, const QString& folder, const std::wstring& comment)
{
    const QString form = folder + separator + QStringLiteral("ChamberForm.xml");
    return !archive.hasEntry(form) || readChamberComment(archive.readText(form).toStdWString()) == comment;
}

QString findChamberFolder(ZvxArchive& archive, const std::wstring& chipId, const std::wstring& label,
                          const std::wstring& comment)
{
    const QString prefix = QString::fromStdWString(chipId + L"\\" + label + L"_");
    QString rejected;
    for (const auto& name : archive.entryNames()) {
        if (!name.startsWith(prefix)) {
            continue;
        }
        const int end = name.indexOf(separator, prefix.size());
        if (end < 0) {
            continue;
        }
        const QString folder = name.left(end);
        if (folder == rejected) {
            continue;
        }
        if (chamberFolderHasComment(archive, folder, comment)) {
            return folder;
        }
        rejected = folder;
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
    for (const auto& name : archive.entryNames()) {
        if (name.startsWith(inFolder) && name.indexOf(separator, inFolder.size()) < 0 &&
            name.endsWith(QStringLiteral(".tif"))) {
            readArchivedChannelImage(archive, images.channels, name, form.fluorophoreCount, form.isVersionOne);
        }
    }
    images.displayImages = readChamberPngImages(archive, QString::fromStdWString(chipId),
                                                folder.mid(folder.indexOf(separator) + 1),
                                                chamberImageNumbers(channelIds, form));
    return images;
}

} // namespace Vostra::LibOrvidQt::IO
