/*
 * Reads an experiment file and provides two checks on it: whether its regulatory data fits the
 * running application, and whether the file service accepts its checksum. The reader is chosen by
 * suffix and can return a checksum with the content; handing that to the checksum check avoids
 * computing it from the file again. Both checks return silently on success and throw when they
 * refuse the file.
 */
#include "shell/tasks/ExperimentOpening.h"

#include "gui/about/ApplicationInformation.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/io/FileChecksum.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <QCoreApplication>

#include <pplx/pplxtasks.h>

namespace Vostra::Gui {

namespace {

// Since this never returns, callers can use a value directly after the test that guards it.
[[noreturn]] void failChecksum(const std::wstring& cause)
{
    const QString text = QCoreApplication::translate("QObject", "Fail: %1").arg(QString::fromStdWString(cause), 0, QLatin1Char(' '));
    throw LibUtils::RuntimeError(text.toStdWString());
}

} // namespace

OpenedFile readExperimentFile(const QString& path, bool withChecksum)
{
    // The match is case-sensitive, and other suffixes go to the Zvr reader. An imported archive
    // carries no checksum even if one was requested, so verifyFileChecksum computes it from the
    // path.
    if (path.endsWith(QStringLiteral(".zvx"))) {
        return {LibOrvidQt::IO::importZvxArchive(path), boost::none};
    }
    if (!withChecksum) {
        return {LibOrvidQt::IO::ZvrFileReadWrite::read(path), boost::none};
    }
    auto read = LibOrvidQt::IO::ZvrFileReadWrite::readWithChecksum(path);
    return {std::move(read.content), std::move(read.checksum)};
}

void checkRegulatoryCompatibility(const LibOrvidQt::Data::Experiment& experiment)
{
    // Run and file must agree: a regulated run needs regulatory data, and an unregulated run must
    // not have it. The two mismatches get different messages.
    const bool regulated = LibElectronicRecords::isRegulatedRun();
    const bool hasRecords = experiment.hasRegulatoryData();
    const QString research = QString::fromStdWString(getResearchApplicationName());
    if (regulated && !hasRecords) {
        const QString application = QString::fromStdWString(getApplicationInfo().displayName);
        throw LibUtils::RuntimeError(
            QCoreApplication::translate("QObject",
                                        "Experimental files generated with %1 are not compatible with %2. Please use %1.")
                .arg(research, application)
                .toStdWString());
    }
    if (!regulated && hasRecords) {
        throw LibUtils::RuntimeError(
            QCoreApplication::translate("QObject", "Regulatory experimental files are not compatible with %1. Please "
                                                   "use a orvid(R) system software with CFR 21 part 11 compliance.")
                .arg(research)
                .toStdWString());
    }
}

void verifyFileChecksum(const LibOrvidQt::Data::Experiment& experiment, const QString& path,
                        const boost::optional<std::wstring>& parsedChecksum)
{
    std::wstring checksum;
    if (parsedChecksum) {
        checksum = *parsedChecksum;
    } else {
        const auto computed = LibOrvidQt::IO::fileChecksum(path.toStdWString());
        if (!computed) {
            failChecksum(computed.error());
        }
        checksum = *computed;
    }
    // Without a service the check fails rather than being skipped, and the pointer is tested
    // before its use below.
    if (LibElectronicRecords::fileService == nullptr) {
        failChecksum(L"no file service is available to check the checksum");
    }
    // get() blocks the calling thread until the service answers and rethrows what the task threw.
    // Only cancellation is translated here; the RuntimeError from failChecksum passes through this
    // handler.
    try {
        const auto checked =
            LibElectronicRecords::fileService->checkThatChecksumIsValid(experiment.recordUid().toStdWString(), checksum)
                .get();
        if (!checked) {
            failChecksum(checked.error().message);
        }
    } catch (const pplx::task_canceled& cancelled) {
        // The task's own text, which may be empty.
        const std::wstring text = LibUtils::utf8ToWide(cancelled.what());
        failChecksum(text.empty() ? std::wstring(L"the checksum check was cancelled") : text);
    }
}

} // namespace Vostra::Gui
