/*
 * Drives the export of one report: it checks that a user is logged in, opens the document, sets
 * header and footer, and runs the section writers in page order. The public PdfReport forwards to
 * the implementation class, which keeps pointers into the data set for the whole run. Errors from
 * the sections leave generate as LibUtils::RuntimeError, so callers have one type to handle.
 * Header and footer pictures pass through temporary files that live as long as the call that uses
 * them.
 */
#include "report/PdfReport.h"

#include "ReportImpl.h"
#include "ReportTranslation.h"

#include "report/ReportTexts.h"

#include "gui/about/ApplicationInformation.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <exception>
#include <optional>

namespace Vostra::ZephralVexor {

namespace Impl {

namespace {

// A copy of a picture of the resources in a temporary folder of its own, removed with the
// folder when the copy goes: the generator reads a picture when it is handed over.
class ResourceImageCopy {
public:
    explicit ResourceImageCopy(const QString& name)
    {
        // QTemporaryDir reports a failed creation through isValid and not by an exception, so it
        // has to be asked before a path is built from it.
        if (!m_folder.isValid()) {
            throw LibUtils::RuntimeError(tr("Cannot export pdf: cannot create tmp dir"));
        }
        m_path = m_folder.filePath(name);
        if (!QFile::copy(QStringLiteral(":/images/") + name, m_path)) {
            throw LibUtils::RuntimeError(tr("Cannot export pdf: cannot copy the picture %1", name.toStdWString()));
        }
    }

    std::wstring path() const { return m_path.toStdWString(); }

private:
    // Removes the folder and the picture in its destructor. It cannot be copied, which keeps the
    // enclosing class from being copied too, so one object is in charge of the folder.
    QTemporaryDir m_folder;
    QString m_path;
};

// A missing session and a session without a user both end as an empty optional, which leaves
// generate a single case to reject.
std::optional<LibElectronicRecords::User> loggedInUser()
{
    const auto* session = LibElectronicRecords::userManagement;
    return session == nullptr ? std::nullopt : session->currentUser();
}

} // namespace

// Keeps addresses and copies no data, so the data set and the plot exporter must outlive this
// object. The details shown in the report are those of chamber 0, so the experiment needs at least
// one chamber; PdfReportFileWriter checks this before it constructs a report.
PdfReport::PdfReport(LibOrvidQt::Data::ExperimentDataSet& dataSet, Gui::PlotExporter& plotExporter, bool withAuditTrail)
    : m_dataSet(&dataSet),
      m_experiment(&dataSet.experiment()),
      m_details(&m_experiment->experimentDetails(LibOrvid::Index(0))),
      m_scanning(&m_experiment->scanningParameters()),
      m_plotExporter(&plotExporter),
      m_withAuditTrail(withAuditTrail),
      m_title(tr("%1 experiment report", Gui::getApplicationInfo().displayName))
{
}

void PdfReport::generate(const std::wstring& path)
{
    // Read once, so the author in the document's properties and the one in the footer are the same
    // name.
    const auto user = loggedInUser();
    if (!user) {
        throw LibUtils::RuntimeError(tr("Cannot export pdf: no current user"));
    }
    // The generator writes the file under a temporary name and replaces the target only once
    // it is whole, so a failure leaves whatever was at the path untouched.
    try {
        writeDocument(path, user->fullName);
    } catch (const LibUtils::RuntimeError&) {
        // These errors already carry a text meant for the user. This handler has to stay ahead of
        // the broader ones, which would put another text in its place or add a second prefix.
        throw;
    } catch (const std::exception& error) {
        throw LibUtils::RuntimeError(tr("Cannot export pdf: %1", QString::fromUtf8(error.what()).toStdWString()));
    } catch (...) {
        throw LibUtils::RuntimeError(tr("Cannot export pdf: unknown error"));
    }
}

// Fixes the page order. writeSamples and writeAuditTrail do not open their own first page, so the
// breaks before them belong here; without them their titles would follow on the page of the
// previous section.
void PdfReport::writeDocument(const std::wstring& path, const std::wstring& author)
{
    constexpr int a4 = 4;
    constexpr int portrait = 0;
    Doc doc(path, Style::margin, Style::margin, Style::margin, Style::margin, author, m_title, a4, portrait);
    writeHeader(doc);
    writeFooter(doc, author);
    writeDetails(doc);
    writeExperimentContext(doc);
    writeChannels(doc);
    writeChips(doc);
    doc.newPage();
    writeSamples(doc);
    if (m_withAuditTrail) {
        doc.newPage();
        writeAuditTrail(doc);
    }
    // Reached only when every section has succeeded, since a section that throws leaves the method
    // before this call.
    doc.close();
}

void PdfReport::writeHeader(Doc& doc) const
{
    // Must stay in scope until setHeader has returned, because the file disappears with this
    // object.
    const ResourceImageCopy picture(QStringLiteral("Header_Vostra_A4_QX.png"));
    LibPdfGenerator::PdfTextBlock block;
    block.text = m_title;
    block.font = Style::font(24.0, Style::primary());
    block.horizontalAlignment = LibPdfGenerator::PdfAlignment::Left;
    block.verticalAlignment = LibPdfGenerator::PdfVerticalAlignment::Center;
    doc.setHeader(block, picture.path());
}

void PdfReport::writeFooter(Doc& doc, const std::wstring& author) const
{
    const ResourceImageCopy picture(QStringLiteral("Footer_Vostra_A4_QX.png"));
    LibPdfGenerator::PdfTextBlock block;
    // Uses translated directly because the tr overloads take at most two arguments. Passing the
    // three values in one arg call replaces the markers in a single pass, so an author or
    // experiment name that contains "%2" is printed as it is.
    block.text = translated("For Research Use Only: Not for use in diagnostic procedures.\nAuthor: %1 - Date: %2\n"
                            "Experiment name: %3\n")
                     .arg(QString::fromStdWString(author), QString::fromStdWString(localDateText(currentTicks())),
                          QString::fromStdWString(m_experiment->name()))
                     .toStdWString();
    block.font = Style::font(10.0, Style::white());
    // Confines the text to the left half of the page inside the margin, from 72 to 595 / 2 =
    // 297.5, and centres it there.
    block.horizontalBox = std::make_pair(Style::margin, Style::a4Width / 2);
    block.horizontalAlignment = LibPdfGenerator::PdfAlignment::Center;
    block.verticalAlignment = LibPdfGenerator::PdfVerticalAlignment::Center;
    doc.setFooter(block, picture.path(), true);
}

} // namespace Impl

PdfReport::PdfReport(LibOrvidQt::Data::ExperimentDataSet& dataSet, Gui::PlotExporter& plotExporter, bool withAuditTrail)
    : m_impl(dataSet, plotExporter, withAuditTrail)
{
}

// Defaulted in this source file, where ReportImpl.h makes the implementation class complete.
PdfReport::~PdfReport() = default;

void PdfReport::generate(const std::wstring& path)
{
    m_impl->generate(path);
}

} // namespace Vostra::ZephralVexor
