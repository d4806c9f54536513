#include "screens/export/ReportPanel.h"

#include "screens/signature/SignaturePage.h"

#include "libelectronicrecords/Permission.h"
#include "libelectronicrecords/Services.h"
#include "liborvidgui/style/Styles.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

const QString groupStyleSheet = QStringLiteral(
    "QGroupBox { background-color: transparent; border: 2px solid #e6e6e6; font-size: 13pt; border-radius: 0px;"
    "padding-top: 10px; margin-top: 5px; } QGroupBox::title { color: #395A83; subcontrol-origin: margin; "
    "subcontrol-position: top center; margin: -20px; padding: -20px }");

const QString captionStyleSheet =
    QStringLiteral("qproperty-alignment: AlignCenter;background-color: transparent;font-size: 12pt; color: black;");

QGroupBox* titledGroup(const QString& title)
{
    auto* group = new QGroupBox(QStringLiteral("   ") + title + QStringLiteral("   "));
    group->setAlignment(Qt::AlignHCenter);
    group->setStyleSheet(groupStyleSheet);
    return group;
}

QPushButton* actionButton(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setStyleSheet(LibOrvidGui::largeButtonStyleSheet());
    button->setMaximumWidth(200);
    return button;
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(captionStyleSheet);
    return label;
}

} // namespace

ReportPanel::ReportPanel(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_dataSet(data_set), m_signaturePage(new SignaturePage(data_set, nullptr))
{
    setObjectName(QStringLiteral("ReportPanel"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget{background-color: white;}"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(buildSignatureGroup(), 3);
    row->addStretch(1);
    row->addWidget(buildReportingGroup(), 2);
    row->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addLayout(row, 3);
    layout->addStretch(1);

    connect(m_reportButton, &QPushButton::clicked, this, [this] { emit generatePdfReport(m_includeAuditTrail); });
    connect(m_auditTrailButton, &QPushButton::clicked, this, &ReportPanel::displayAuditTrail);
    connect(m_signaturePage, &SignaturePage::signatureStatusChanged, this, &ReportPanel::onSignatureStatusChanged);
}

QWidget* ReportPanel::buildSignatureGroup()
{
    auto* group = titledGroup(tr("Electronic Signature"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    layout->addSpacing(10);
    layout->addWidget(m_signaturePage);
    return group;
}

QWidget* ReportPanel::buildReportingGroup()
{
    auto* group = titledGroup(tr("Regulatory Reporting"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignCenter);

    m_auditTrailButton = actionButton(tr("Display"), "show_audit_trail_btn");
    m_reportButton = actionButton(tr("Generate Report"), "pdf_report_btn");
    auto* includeAuditTrail = new QCheckBox(tr("Include audit trail information"));
    includeAuditTrail->setChecked(false);
    connect(includeAuditTrail, &QCheckBox::stateChanged, this,
            [this](int state) { m_includeAuditTrail = state == Qt::Checked; });

    layout->addStretch(1);
    layout->addWidget(caption(tr("Audit Trail")));
    layout->addWidget(m_auditTrailButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(caption(tr("PDF Report")));
    layout->addWidget(m_reportButton, 0, Qt::AlignHCenter);
    layout->addWidget(includeAuditTrail, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return group;
}

void ReportPanel::setReportPermission(bool allowed)
{
    enableReportButton(allowed);
}

bool ReportPanel::mayGenerateReport() const
{
    return m_dataSet->experiment().hasPermission(LibElectronicRecords::Permission::GeneratePdfReport);
}

void ReportPanel::enableReportButton(bool allowed)
{
    m_reportButton->setEnabled(allowed && m_dataSet->experiment().isSigned());
}

void ReportPanel::onSignatureStatusChanged()
{
    enableReportButton(mayGenerateReport());
    emit signatureChanged();
}

void ReportPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setEnabled(LibElectronicRecords::isRegulatedRun());
    emit m_signaturePage->performUpdateContent();
    enableReportButton(mayGenerateReport());
}

} // namespace Vostra::Gui
