#pragma once

#include "liborvidqt/io/SaveFile.h"
#include "liborvidqt/io/SaveTask.h"
#include "libutils/MemberFunctionBinder.h"

#include <tl/expected.hpp>

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QIODevice;

namespace Vostra::LibOrvidQt::IO {

// Saves one experiment file without ever writing over the old one: the content goes to a
// temporary file beside the target, which replaces the target only when everything before
// has succeeded. Temporary files that unfinished saves of the target left are removed first.
// In regulated mode the experiment first gets a record uid, and the MD5 of the new file is
// registered with the file service once the file is in place, so that the file on disk and
// the registered checksum always agree. Should the registration fail or its reply never
// come, the saver asks the service whether the new checksum is registered: if it is, the
// save succeeds; if not, the previous file is put back and its checksum, when it was the
// registered one, registered again; when the service cannot be reached, the previous file is
// put back and the save fails saying that the registration state is unknown. The log names
// the record uid and both checksums.
class ExperimentSaver : private LibUtils::MemberFunctionBinder<ExperimentSaver> {
public:
    using UidGetter = std::function<std::wstring()>;
    using UidSetter = std::function<void(const std::wstring&)>;
    using WriteCallback = std::function<tl::expected<void, std::wstring>(QIODevice*)>;

    ExperimentSaver(UidGetter record_uid, UidSetter set_record_uid);
    ~ExperimentSaver();

    // The task completes once; the caller waits for it. The callback gets the temporary
    // file, open for reading and writing at its start, and writes the whole content.
    SaveTask saveFile(const QString& path, WriteCallback write);

private:
    SaveTask openTemporaryFile(const QString& path);
    SaveTask ensureRecordUid();
    SaveTask writeContent();
    SaveTask computeChecksum();
    SaveTask commitTemporaryFile();
    SaveTask registerChecksum();
    SaveTask settleFailedRegistration(const std::wstring& cause);
    SaveTask registerPreviousChecksumAgain(const std::wstring& previous, const std::wstring& cause);
    SaveTask settlePreviousTarget();
    void putPreviousFileBack();
    // The previous file's checksum, or "none" when there was no previous file.
    std::wstring previousChecksum() const;
    std::wstring checksumsText(const std::wstring& previous) const;
    void cancelTemporaryFile(const std::wstring& error);

    UidGetter m_record_uid;
    UidSetter m_set_record_uid;
    WriteCallback m_write;
    bool m_regulated = false;
    // The experiment had its record uid before this save: the previous file may carry it.
    bool m_uid_predates_save = false;
    std::wstring m_checksum;
    std::unique_ptr<SaveFile> m_temporary_file;
    PreviousTarget m_previous_target;
};

// Logs `prefix` directly followed by `error` as a warning and gives `error` back.
std::wstring logAndForwardError(const std::wstring& prefix, std::wstring error);

} // namespace Vostra::LibOrvidQt::IO
