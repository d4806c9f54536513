#pragma once
// The report's fixed texts pass through Qt's translation in the context "PdfReport".

#include <QCoreApplication>
#include <QString>

#include <string>

namespace Vostra::ZephralVexor::Impl {

inline QString translated(const char* source)
{
    return QCoreApplication::translate("PdfReport", source);
}

inline std::wstring tr(const char* source)
{
    return translated(source).toStdWString();
}

// The translated text with "%1" (and "%2") replaced by the arguments.
inline std::wstring tr(const char* source, const std::wstring& first)
{
    return translated(source).arg(QString::fromStdWString(first)).toStdWString();
}

inline std::wstring tr(const char* source, const std::wstring& first, const std::wstring& second)
{
    return translated(source).arg(QString::fromStdWString(first), QString::fromStdWString(second)).toStdWString();
}

} // namespace Vostra::ZephralVexor::Impl
