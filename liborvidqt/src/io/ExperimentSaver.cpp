#include "liborvidqt/io/ExperimentSaver.h"

#include "libelectronicrecords/MemVar.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/io/FileChecksum.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"

namespace Vostra::LibOrvidQt::IO {

namespace {

using LibElectronicRecords::GenericError;

std::wstring messageOf(GenericError failure)
{
    return std::move(failure.message);
}

// The request never got an answer (no connection, no reply in time): the service's state is
// not known. Any answer of the service, a refusal included, is an answer.
bool cannotBeReached(const GenericError& failure)
{
    return failure.code == LibElectronicRecords::ErrorCodes::RequestFailed;
}

using ServiceResult = tl::expected<void, GenericError>;
using SaveResult = SaveTask::expected_type;

const std::wstring noPreviousFile = L"none";

bool isChecksumText(const std::wstring& text)
{
    return text.size() == 32 && text.find_first_not_of(L"0123456789abcdef") == std::wstring::npos;
}

} // namespace

std::wstring logAndForwardError(const std::wstring& prefix, std::wstring error)
{
    LibUtils::log(prefix + error, LibUtils::Warning);
    return error;
}

ExperimentSaver::ExperimentSaver(UidGetter record_uid, UidSetter set_record_uid)
    : m_record_uid(std::move(record_uid)), m_set_record_uid(std::move(set_record_uid))
{
}

ExperimentSaver::~ExperimentSaver() = default;

SaveTask ExperimentSaver::saveFile(const QString& path, WriteCallback write)
{
    VEXOR_EXPECTS(LibElectronicRecords::userService != nullptr);
    m_regulated = LibElectronicRecords::userService->isRegulated();
    m_write = std::move(write);
    m_checksum.clear();

    SaveTask chain = openTemporaryFile(path);
    if (m_regulated) {
        chain = chain.and_then_with_expectedtask(bindToInstance(*this, &ExperimentSaver::ensureRecordUid))
                    .and_then_with_expectedtask(bindToInstance(*this, &ExperimentSaver::writeContent))
                    .and_then_with_expectedtask(bindToInstance(*this, &ExperimentSaver::computeChecksum))
                    .and_then_with_expectedtask(bindToInstance(*this, &ExperimentSaver::commitTemporaryFile))
                    .and_then_with_expectedtask(bindToInstance(*this, &ExperimentSaver::registerChecksum))
                    .and_then_with_expectedtask(bindToInstance(*this, &ExperimentSaver::settlePreviousTarget));
    } else {
        chain = chain.and_then_with_expectedtask(bindToInstance(*this, &ExperimentSaver::writeContent))
                    .and_then_with_expectedtask(bindToInstance(*this, &ExperimentSaver::commitTemporaryFile));
    }
    return chain.or_else(bindToInstance(*this, &ExperimentSaver::cancelTemporaryFile));
}

SaveTask ExperimentSaver::openTemporaryFile(const QString& path)
{
    if (const int removed = removeAbandonedTemporaryFiles(path); removed > 0) {
        LibUtils::log(L"Removed " + std::to_wstring(removed) + L" temporary files of unfinished saves of " +
                          path.toStdWString(),
                      LibUtils::Info);
    }
    m_temporary_file = std::make_unique<SaveFile>(path);
    if (!m_temporary_file->openNew()) {
        return error(L"Unable to write in file" + path.toStdWString());
    }
    return ok();
}

SaveTask ExperimentSaver::ensureRecordUid()
{
    m_uid_predates_save = !m_record_uid().empty();
    if (m_uid_predates_save) {
        return ok();
    }
    VEXOR_EXPECTS(LibElectronicRecords::fileService != nullptr);
    return LibElectronicRecords::fileService->new_uid()
        .map_error_basic([](GenericError failure) {
            return logAndForwardError(L"New uid generation failed", messageOf(std::move(failure)));
        })
        .then_map_basic([this](std::wstring uid) { m_set_record_uid(uid); });
}

// The content's last bytes, still in the file's buffer, are handed to the system here, so
// that a refusal of theirs is a failed write with the system's reason as well.
SaveTask ExperimentSaver::writeContent()
{
    auto written = m_write(m_temporary_file.get());
    if (written && !m_temporary_file->flushWritten()) {
        return error(L"Unable to write the experiment: " + m_temporary_file->errorString().toStdWString());
    }
    return SaveTask(std::move(written));
}

SaveTask ExperimentSaver::computeChecksum()
{
    auto checksum = deviceChecksum(*m_temporary_file);
    if (!checksum) {
        return error(std::move(checksum.error()));
    }
    m_checksum = std::move(*checksum);
    return ok();
}

SaveTask ExperimentSaver::commitTemporaryFile()
{
    const QString& target = m_temporary_file->targetPath();
    if (m_regulated && !m_previous_target.keep(target)) {
        return error(L"Unable to commit the save file: the previous file " + target.toStdWString() +
                     L" could not be kept until the checksum is registered");
    }
    if (!m_temporary_file->commit()) {
        m_previous_target.discard();
        return error(L"Unable to commit the save file" + m_temporary_file->commitError().toStdWString());
    }
    return ok();
}

SaveTask ExperimentSaver::registerChecksum()
{
    VEXOR_EXPECTS(LibElectronicRecords::fileService != nullptr);
    return SaveTask(
        LibElectronicRecords::fileService->updateChecksum(m_record_uid(), m_checksum)
            .task()
            .then([this](ServiceResult registered) -> pplx::task<SaveResult> {
                if (registered) {
                    return ok().task();
                }
                return settleFailedRegistration(
                           logAndForwardError(L"Update checksum failed", messageOf(std::move(registered.error()))))
                    .task();
            }));
}

// A failed registration may still have reached the service (a reply lost or too late): the
// service's own answer decides which file stays.
SaveTask ExperimentSaver::settleFailedRegistration(const std::wstring& cause)
{
    const std::wstring previous = previousChecksum();
    LibUtils::log(L"Asking the file service whether the checksum of " + m_temporary_file->targetPath().toStdWString() +
                      L" is registered after all: " + checksumsText(previous),
                  LibUtils::Warning);
    return SaveTask(
        LibElectronicRecords::fileService->checkThatChecksumIsValid(m_record_uid(), m_checksum)
            .task()
            .then([this, previous, cause](ServiceResult checked) -> pplx::task<SaveResult> {
                if (checked) {
                    LibUtils::log(L"The new checksum is registered: the new file stays (" + checksumsText(previous) +
                                      L")",
                                  LibUtils::Warning);
                    return ok().task();
                }
                putPreviousFileBack();
                if (cannotBeReached(checked.error())) {
                    const std::wstring reason = checked.error().message;
                    LibUtils::log(L"The registration state of the new checksum is unknown, the previous file was put "
                                  L"back (" +
                                      checksumsText(previous) + L"): " + reason,
                                  LibUtils::Error);
                    return error(L"Unable to register the checksum of the experiment: the registration state is "
                                 L"unknown, the file service cannot be reached (" +
                                 reason + L"); the previous file was put back")
                        .task();
                }
                LibUtils::log(L"The new checksum is not registered, the previous file was put back (" +
                                  checksumsText(previous) + L")",
                              LibUtils::Warning);
                if (!isChecksumText(previous) || !m_uid_predates_save) {
                    return error(cause).task();
                }
                return registerPreviousChecksumAgain(previous, cause).task();
            }));
}

// The previous file's checksum, when it is the registered one, is registered once more: a
// registration of the new one that the service applies late then no longer stands.
SaveTask ExperimentSaver::registerPreviousChecksumAgain(const std::wstring& previous, const std::wstring& cause)
{
    auto* service = LibElectronicRecords::fileService;
    const std::wstring uid = m_record_uid();
    return SaveTask(service->checkThatChecksumIsValid(uid, previous)
                        .task()
                        .then([service, uid, previous, cause](ServiceResult registered) -> pplx::task<SaveResult> {
                            if (!registered) {
                                return error(cause).task();
                            }
                            return service->updateChecksum(uid, previous)
                                .task()
                                .then([uid, previous, cause](ServiceResult again) -> SaveResult {
                                    if (!again) {
                                        LibUtils::log(L"The previous checksum " + previous + L" of the record uid " +
                                                          uid + L" could not be registered again: " +
                                                          again.error().message,
                                                      LibUtils::Error);
                                    }
                                    return tl::unexpected<std::wstring>(cause);
                                });
                        }));
}

void ExperimentSaver::putPreviousFileBack()
{
    if (!m_previous_target.restore()) {
        LibUtils::log(L"The previous file could not be put back after the refused checksum", LibUtils::Error);
    }
}

std::wstring ExperimentSaver::previousChecksum() const
{
    if (m_previous_target.keptPath().isEmpty()) {
        return noPreviousFile;
    }
    auto checksum = fileChecksum(m_previous_target.keptPath().toStdWString());
    return checksum ? *checksum : L"unreadable (" + checksum.error() + L")";
}

std::wstring ExperimentSaver::checksumsText(const std::wstring& previous) const
{
    return L"record uid " + m_record_uid() + L", new checksum " + m_checksum + L", previous checksum " + previous;
}

SaveTask ExperimentSaver::settlePreviousTarget()
{
    m_previous_target.discard();
    return ok();
}

void ExperimentSaver::cancelTemporaryFile(const std::wstring&)
{
    if (m_temporary_file && !m_temporary_file->cancel()) {
        LibUtils::log(L"Failed to cancel the file writting", LibUtils::Error);
    }
}

} // namespace Vostra::LibOrvidQt::IO
