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
    if (!m_record_uid().empty()) {
        return ok();
    }
    VEXOR_EXPECTS(LibElectronicRecords::fileService != nullptr);
    return LibElectronicRecords::fileService->new_uid()
        .map_error_basic([](GenericError failure) {
            return logAndForwardError(L"New uid generation failed", messageOf(std::move(failure)));
        })
        .then_map_basic([this](std::wstring uid) { m_set_record_uid(uid); });
}

SaveTask ExperimentSaver::writeContent()
{
    return SaveTask(m_write(m_temporary_file.get()));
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
    return LibElectronicRecords::fileService->updateChecksum(m_record_uid(), m_checksum)
        .map_error_basic([this](GenericError failure) {
            std::wstring message = logAndForwardError(L"Update checksum failed", messageOf(std::move(failure)));
            if (!m_previous_target.restore()) {
                LibUtils::log(L"The previous file could not be put back after the refused checksum", LibUtils::Error);
            }
            return message;
        });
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
