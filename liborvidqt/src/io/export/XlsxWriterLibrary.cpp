#include "io/export/XlsxWriterLibrary.h"

#include "libutils/RuntimeError.h"

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <QString>

#include <mutex>
#include <string>

namespace Vostra::LibOrvidQt::IO {

struct XlsxWriterLibrary::Functions {
    decltype(&::workbook_new) workbookNew = nullptr;
    decltype(&::workbook_validate_sheet_name) validateSheetName = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::workbook_add_format) addFormat = nullptr;
    decltype(&::format_set_num_format_index) setNumberFormatIndex = nullptr;
    decltype(&::worksheet_freeze_panes) freezePanes = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::worksheet_write_number) writeNumber = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::lxw_workbook_free) free = nullptr;
    decltype(&::lxw_strerror) errorText = nullptr;
    // The namespace's own C library sets up its character classes for the thread that loaded
    // it only; every other thread has to call this before the library's first call on it.
    void (*initCharacterClasses)() = nullptr;
    // The namespace's C library takes itself for single-threaded (its threads are started by
    // the program's), so its heap and files are never used from two threads at once.
    mutable std::mutex calls;
};

namespace {

constexpr const char* xlsxWriterSoname = "libxlsxwriter.so.4";

// What one attempt to load the library gave: its functions, or why there are none.
struct XlsxWriterLoad {
    XlsxWriterLibrary::Functions* functions = nullptr;
    std::string failure;
};

template <typename Function>
bool resolveXlsxWriterFunction(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

} // namespace

const XlsxWriterLibrary& XlsxWriterLibrary::instance()
{
    // Loaded once for the process and never unloaded: a namespace of the dynamic linker is a
    // scarce resource (16 a process), and the workbooks of later exports use it too.
    static const XlsxWriterLoad load = [] {
        XlsxWriterLoad result;
        void* handle = ::dlmopen(LM_ID_NEWLM, xlsxWriterSoname, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = ::dlerror();
            result.failure = reason ? reason : "not found";
            return result;
        }
        static Functions functions;
        const char* missing = nullptr;
        const auto resolve = [&](const char* name, auto& function) {
            if (missing == nullptr && !resolveXlsxWriterFunction(handle, name, function)) {
                missing = name;
            }
        };
        resolve("workbook_new", functions.workbookNew);
        resolve("workbook_validate_sheet_name", functions.validateSheetName);
        resolve("workbook_add_worksheet", functions.addWorksheet);
        resolve("workbook_add_format", functions.addFormat);
        resolve("format_set_num_format_index", functions.setNumberFormatIndex);
        resolve("worksheet_freeze_panes", functions.freezePanes);
        resolve("worksheet_write_string", functions.writeString);
        resolve("worksheet_write_number", functions.writeNumber);
        resolve("workbook_close", functions.close);
        resolve("lxw_workbook_free", functions.free);
        resolve("lxw_strerror", functions.errorText);
        // The thread set-up function belongs to the C library of the new namespace.
        Lmid_t space = 0;
        void* ownLibc = missing == nullptr && ::dlinfo(handle, RTLD_DI_LMID, &space) == 0
                            ? ::dlmopen(space, "libc.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)
                            : nullptr;
        if (missing == nullptr &&
            (ownLibc == nullptr || !resolveXlsxWriterFunction(ownLibc, "__ctype_init", functions.initCharacterClasses))) {
            missing = "__ctype_init";
        }
        if (missing != nullptr) {
            result.failure = std::string("it has no function ") + missing;
            ::dlclose(handle);
            return result;
        }
        result.functions = &functions;
        return result;
    }();
    if (load.functions == nullptr) {
        throw LibUtils::RuntimeError(QStringLiteral("Unable to write Excel workbooks: %1 cannot be loaded (%2)")
                                         .arg(QString::fromLatin1(xlsxWriterSoname), QString::fromLocal8Bit(load.failure.c_str()))
                                         .toStdWString());
    }
    static const XlsxWriterLibrary library(load.functions);
    return library;
}

namespace {

// One call into the library: the calls of all threads one after the other, and the thread's
// character classes set up in the library's C library before its first call.
class XlsxWriterCall {
public:
    explicit XlsxWriterCall(const XlsxWriterLibrary::Functions& functions) : m_lock(functions.calls)
    {
        thread_local bool prepared = false;
        if (!prepared) {
            functions.initCharacterClasses();
            prepared = true;
        }
    }

private:
    std::lock_guard<std::mutex> m_lock;
};

} // namespace

lxw_workbook* XlsxWriterLibrary::newWorkbook(const char* path) const
{
    const XlsxWriterCall call(*m_functions);
    return m_functions->workbookNew(path);
}

int XlsxWriterLibrary::validateSheetName(lxw_workbook* workbook, const char* name) const
{
    const XlsxWriterCall call(*m_functions);
    return static_cast<int>(m_functions->validateSheetName(workbook, name));
}

lxw_worksheet* XlsxWriterLibrary::addWorksheet(lxw_workbook* workbook, const char* name) const
{
    const XlsxWriterCall call(*m_functions);
    return m_functions->addWorksheet(workbook, name);
}

lxw_format* XlsxWriterLibrary::addNumberFormat(lxw_workbook* workbook, std::uint8_t index) const
{
    const XlsxWriterCall call(*m_functions);
    lxw_format* format = m_functions->addFormat(workbook);
    if (format != nullptr) {
        m_functions->setNumberFormatIndex(format, index);
    }
    return format;
}

void XlsxWriterLibrary::freezePanes(lxw_worksheet* worksheet, std::uint32_t row, std::uint16_t column) const
{
    const XlsxWriterCall call(*m_functions);
    m_functions->freezePanes(worksheet, row, column);
}

int XlsxWriterLibrary::writeString(lxw_worksheet* worksheet, std::uint32_t row, std::uint16_t column,
                                   const char* text) const
{
    const XlsxWriterCall call(*m_functions);
    return static_cast<int>(m_functions->writeString(worksheet, row, column, text, nullptr));
}

int XlsxWriterLibrary::writeNumber(lxw_worksheet* worksheet, std::uint32_t row, std::uint16_t column, double value,
                                   lxw_format* format) const
{
    const XlsxWriterCall call(*m_functions);
    return static_cast<int>(m_functions->writeNumber(worksheet, row, column, value, format));
}

int XlsxWriterLibrary::close(lxw_workbook* workbook) const
{
    const XlsxWriterCall call(*m_functions);
    return static_cast<int>(m_functions->close(workbook));
}

void XlsxWriterLibrary::discard(lxw_workbook* workbook) const
{
    const XlsxWriterCall call(*m_functions);
    m_functions->free(workbook);
}

std::string XlsxWriterLibrary::errorText(int code) const
{
    const XlsxWriterCall call(*m_functions);
    const char* text = m_functions->errorText(static_cast<lxw_error>(code));
    return text ? text : "error " + std::to_string(code);
}

} // namespace Vostra::LibOrvidQt::IO
