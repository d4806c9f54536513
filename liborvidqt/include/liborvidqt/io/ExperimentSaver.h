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
// has succeeded. In regulated mode the experiment first gets a record uid, and the MD5 of
// the new file is registered with the file service once the file is in place; should the
// registration fail, the previous file is put back, so that the file on disk and the
// registered checksum always agree.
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
    SaveTask settlePreviousTarget();
    void cancelTemporaryFile(const std::wstring& error);

    UidGetter m_record_uid;
    UidSetter m_set_record_uid;
    WriteCallback m_write;
    bool m_regulated = false;
    std::wstring m_checksum;
    std::unique_ptr<SaveFile> m_temporary_file;
    PreviousTarget m_previous_target;
};

// Logs `prefix` directly followed by `error` as a warning and gives `error` back.
std::wstring logAndForwardError(const std::wstring& prefix, std::wstring error);

} // namespace Vostra::LibOrvidQt::IO
