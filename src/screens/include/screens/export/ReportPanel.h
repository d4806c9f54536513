#pragma once
// The "Regulatory Report" tab of the export screen: the electronic signature page beside the
// buttons that ask for the audit-trail viewer and for the PDF report. The panel asks; the
// central screen shows the viewer and writes the report.

#include <QWidget>

class QPushButton;
class QShowEvent;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class SignaturePage;

class ReportPanel : public QWidget {
    Q_OBJECT

public:
    ReportPanel(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // The export screen's answer for "Generate PDF report"; the report button is enabled only
    // when it is allowed and the experiment is signed.
    void setReportPermission(bool allowed);

signals:
    void generatePdfReport(bool is_audit_trail_exported);
    // The signature was added or removed through the signature page.
    void signatureChanged();
    void displayAuditTrail();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSignatureGroup();
    QWidget* buildReportingGroup();
    void onSignatureStatusChanged();
    void enableReportButton(bool allowed);
    bool mayGenerateReport() const;

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    SignaturePage* m_signaturePage;
    QPushButton* m_reportButton = nullptr;
    QPushButton* m_auditTrailButton = nullptr;
    bool m_includeAuditTrail = false;
};

} // namespace Vostra::Gui
