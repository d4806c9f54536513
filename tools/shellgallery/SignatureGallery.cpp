// The signature page over twelve chambers with records: unsigned with the form, signed, for a
// user without the right, and with samples not flagged; and the export screen's "Regulatory
// Report" tab that holds it, signed.

#include "ShellGallery.h"

#include "screens/export/ExportTabs.h"
#include "screens/signature/SignaturePage.h"

#include "gui/widgets/TabWidget.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

namespace Vostra::ShellGallery {

namespace {

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> twelveChambers(bool allFlagged)
{
    auto experiment = TestSupport::experimentWithChambers({0, 2, 4}, 12, LibElectronicRecords::RegulatoryData());
    for (std::size_t chamber = 0; chamber < 12; ++chamber) {
        const bool flagged = allFlagged || chamber % 4 != 3;
        experiment.chambers()[chamber]->setValidity(flagged ? (chamber % 3 == 2 ? 2 : 1) : 0);
    }
    return TestSupport::dataSetOf(std::move(experiment));
}

void savePage(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet, const QString& name)
{
    Gui::SignaturePage page(&dataSet, nullptr);
    page.resize(1200, 600);
    emit page.performUpdateContent();
    gallery.save(&page, name);
}

void saveReportTab(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet, const QString& name)
{
    Gui::ExportTabs screen(&dataSet, nullptr);
    screen.resize(1600, 900);
    screen.show();
    screen.checkPermissions();
    screen.findChild<Gui::TabWidget*>()->setCurrentIndex(1);
    gallery.save(&screen, name);
}

} // namespace

void addSignaturePage(Gallery& gallery)
{
    auto session = TestSupport::ServiceSession::regulated();
    session.loginAsValidator(L"validator");
    auto flagged = twelveChambers(true);
    savePage(gallery, *flagged, QStringLiteral("signature_page_unsigned"));
    if (flagged->experiment().sign(L"Approved for release")) {
        savePage(gallery, *flagged, QStringLiteral("signature_page_signed"));
        saveReportTab(gallery, *flagged, QStringLiteral("export_screen_regulatory_report"));
    }
    auto unflagged = twelveChambers(false);
    savePage(gallery, *unflagged, QStringLiteral("signature_page_not_flagged"));
    session.loginWithoutPermissions(L"reader");
    savePage(gallery, *unflagged, QStringLiteral("signature_page_permission_denied"));
}

} // namespace Vostra::ShellGallery
