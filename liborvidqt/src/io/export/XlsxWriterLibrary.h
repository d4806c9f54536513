#pragma once
// libxlsxwriter, the writer of the exported workbooks, loaded at run time into a link-map
// namespace of its own: its zip calls are minizip's, whose names QuaZip exports with another
// ABI, so that a library linked into the program would have them bound to QuaZip's code.

#include <cstdint>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace Vostra::LibOrvidQt::IO {

// The functions of libxlsxwriter that the workbook writer calls, resolved once for the
// process. Every text handed over is UTF-8; the codes returned are libxlsxwriter's (0 is
// success). Any thread may call; the calls of all threads run one after the other, since the
// C library of the library's namespace does not know of the program's threads.
class XlsxWriterLibrary {
public:
    // The library, loaded on the first call; every later call gives the same one. When it
    // cannot be loaded or lacks a function, every call throws RuntimeError "Unable to write
    // Excel workbooks: libxlsxwriter.so.4 cannot be loaded (<reason>)".
    static const XlsxWriterLibrary& instance();

    // A new, empty workbook that close() will write to `path`; nullptr when out of memory.
    lxw_workbook* newWorkbook(const char* path) const;
    // 0 when `name` can title a new sheet of the workbook, otherwise the reason's code.
    int validateSheetName(lxw_workbook* workbook, const char* name) const;
    // A sheet appended to the workbook; nullptr when the name is refused.
    lxw_worksheet* addWorksheet(lxw_workbook* workbook, const char* name) const;
    // A cell format of the workbook with the built-in number format `index`; nullptr when out
    // of memory.
    lxw_format* addNumberFormat(lxw_workbook* workbook, std::uint8_t index) const;
    // Rows above `row` and columns left of `column` (both 0-based) stay in view.
    void freezePanes(lxw_worksheet* worksheet, std::uint32_t row, std::uint16_t column) const;
    int writeString(lxw_worksheet* worksheet, std::uint32_t row, std::uint16_t column, const char* text) const;
    int writeNumber(lxw_worksheet* worksheet, std::uint32_t row, std::uint16_t column, double value,
                    lxw_format* format) const;
    // Writes the workbook file and frees the workbook, whatever the result.
    int close(lxw_workbook* workbook) const;
    // Frees a workbook without writing anything.
    void discard(lxw_workbook* workbook) const;
    // The library's text for a code.
    std::string errorText(int code) const;

    // The resolved functions; defined where the library's declarations are known.
    struct Functions;

private:
    explicit XlsxWriterLibrary(const Functions* functions) : m_functions(functions) {}

    const Functions* m_functions;
};

} // namespace Vostra::LibOrvidQt::IO
