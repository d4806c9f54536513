/*
 * Shows whether an experiment carries an electronic signature, sums up how its samples are
 * flagged, and lets a user sign or withdraw the signature after logging in. SignatureAdaptor
 * supplies the state and carries out the signing, while the page holds the widgets and the current
 * reason text. The constructor builds the blocks once; contentUpdate then refreshes them when the
 * adaptor reports a change, when performUpdateContent is emitted or when the button's action has
 * succeeded. A two-page stack shows either why signing is blocked or the signing form.
 */
#include "screens/signature/SignaturePage.h"

#include "screens/signature/SignatureAdaptor.h"

#include "liborvidgui/login/LoginPopup.h"
#include "liborvidgui/popup/Messages.h"
#include "libutils/Log.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

const QString headingColour = QStringLiteral("#90b4cb");
const QString warningColour = QStringLiteral("#E52620");
const QString plainText = QStringLiteral("font-size: 10pt; color: black;");
// Constants in one file are initialised from top to bottom, so warningColour has to stay above
// this line; placed below, it would be read before its own initialisation.
const QString warningText = QStringLiteral("font-size: 10pt; color: ") + warningColour + QStringLiteral(";");

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-size: 12pt; color: ") + headingColour + QStringLiteral(";"));
    return label;
}

// Leaves the text for the caller to fill in. With an empty object_name the label's object name
// stays unset.
QLabel* plainLabel(const QString& object_name = QString())
{
    auto* label = new QLabel;
    label->setStyleSheet(plainText);
    if (!object_name.isEmpty()) {
        label->setObjectName(object_name);
    }
    return label;
}

// Passing the owner to the constructor installs the layout on it, so widgets added later become
// the owner's children and are deleted with it.
QVBoxLayout* tightColumn(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

SignaturePage::SignaturePage(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SignaturePage"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget{background-color: white;}"));

    // The adaptor has to exist before the blocks are built, because buildStatusBlock reads the
    // signature texts from it and buildSigningGroup asks it for the signed state.
    m_adaptor = new SignatureAdaptor(data_set, this);
    connect(m_adaptor, &SignatureAdaptor::updated, this, &SignaturePage::contentUpdate);
    connect(m_adaptor, &SignatureAdaptor::error, this,
            [this](const QString& text) { LibOrvidGui::showErrorMessage(this, text, QString()); });
    // Emitting performUpdateContent forces a refresh through the same slot that the adaptor's
    // updated signal uses.
    connect(this, &SignaturePage::performUpdateContent, this, &SignaturePage::contentUpdate);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(2);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // This block must be built before the signing group, which calls updateSignatureStatus, and
    // that writes to m_statusLabel and m_statusIcon without a null check.
    column->addWidget(buildStatusBlock());
    column->addStretch();
    column->addWidget(buildSampleValidityBlock());
    // From left to right the stretch factors in the row are 2, 1, 1, 1, 2, so this column and the
    // signing group get one share of seven each, as far as their minimum widths allow.
    row->addLayout(column, 1);
    row->addStretch(1);
    row->addWidget(buildSigningGroup(), 1);
    row->addStretch(2);
    outer->addLayout(row, 2);
    outer->addStretch(1);

    connect(m_signButton, &QPushButton::released, this, &SignaturePage::onSignButtonReleased);
    // Both stack pages and the labels exist by now, which contentUpdate needs because it uses them
    // without null checks.
    contentUpdate();
}

QWidget* SignaturePage::buildStatusBlock()
{
    auto* block = new QWidget;
    auto* layout = tightColumn(block);
    layout->addWidget(heading(tr("Electronic Signature Status:")));
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(0);
    statusRow->setAlignment(Qt::AlignLeft);
    m_statusLabel = plainLabel(QStringLiteral("signatory_status"));
    m_statusIcon = new QLabel;
    m_statusIcon->setScaledContents(true);
    statusRow->addWidget(m_statusLabel);
    statusRow->addWidget(m_statusIcon);
    layout->addLayout(statusRow);
    // These are starting values. The refresh at the end of the constructor replaces them, and they
    // stay visible if that refresh fails.
    const SignatureTexts texts = m_adaptor->signatureTexts();
    m_userLabel = plainLabel(QStringLiteral("signatory_user"));
    m_userLabel->setText(tr("User: ") + texts.signer);
    m_meaningLabel = plainLabel(QStringLiteral("signatory_purpose"));
    m_meaningLabel->setText(tr("Meaning: n.a."));
    m_dateLabel = plainLabel(QStringLiteral("signatory_date"));
    m_dateLabel->setText(tr("Date: ") + texts.date);
    layout->addWidget(m_userLabel);
    layout->addWidget(m_meaningLabel);
    layout->addWidget(m_dateLabel);
    return block;
}

QWidget* SignaturePage::buildSampleValidityBlock()
{
    auto* block = new QWidget;
    auto* layout = tightColumn(block);
    layout->addWidget(heading(tr("Sample Validity:")));
    // Neither this label nor m_notFlaggedLabel gets a style here, because contentUpdate chooses
    // between plain and warning style for these two from the counts. The valid and invalid lines
    // keep the plain style.
    m_samplesLabel = new QLabel;
    m_validLabel = plainLabel();
    m_invalidLabel = plainLabel();
    m_notFlaggedLabel = new QLabel;
    for (QLabel* label : {m_samplesLabel, m_validLabel, m_invalidLabel, m_notFlaggedLabel}) {
        layout->addWidget(label);
    }
    return block;
}

QWidget* SignaturePage::buildSigningGroup()
{
    auto* group = new QGroupBox(tr("    Perform Electronic Signature    "));
    group->setStyleSheet(
        QStringLiteral("QGroupBox { background-color: transparent; border: 2px solid #e6e6e6; font-size: 12pt; "
                       "border-radius: 0px;padding-top: 10px; margin-top: 5px; } QGroupBox::title { color: ") +
        headingColour +
        QStringLiteral("; subcontrol-origin: margin; subcontrol-position: top center; margin: -20px; padding: -20px }"));
    auto* groupLayout = new QVBoxLayout(group);
    // The order of insertion fixes the page numbers used by contentUpdate and showReason: 0 is the
    // reason label, 1 is the form.
    m_signingStack = new QStackedLayout;
    groupLayout->addLayout(m_signingStack, 1);

    m_reasonLabel = new QLabel;
    m_reasonLabel->setObjectName(QStringLiteral("noSigningReasonDisplayer"));
    m_reasonLabel->setStyleSheet(QStringLiteral("font-size: 12pt; color: ") + warningColour + QStringLiteral(";"));
    m_reasonLabel->setAlignment(Qt::AlignCenter);
    m_reasonLabel->setMinimumWidth(335);
    m_signingStack->addWidget(m_reasonLabel);
    // The button, the edit field and the two form captions are not built yet, so this call sets
    // just the status text and icon. It relies on those members starting out as null.
    updateSignatureStatus();

    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->addStretch(1);
    m_meaningCaption = new QLabel(tr("Meaning of signature:"));
    m_meaningCaption->setStyleSheet(QStringLiteral(
        "qproperty-alignment: AlignLeft;background-color: transparent;font-size: 10pt; color: black;border: none"));
    m_meaningEdit = new QLineEdit;
    m_meaningEdit->setObjectName(QStringLiteral("purpose_edit"));
    m_meaningEdit->setStyleSheet(QStringLiteral("QLineEdit {qproperty-alignment: AlignLeft;font-size: 10pt; color: "
                                                "black;border: 1px solid black }QLineEdit::disabled { "
                                                "background-color:  lightGrey; }"));
    m_signButton = new QPushButton;
    m_signButton->setObjectName(QStringLiteral("sign_button"));
    m_signButton->setStyleSheet(QStringLiteral(
        "QPushButton{border: none; color: white; background-color: #395A83; color: white; font-family: Familiar Pro; "
        "font-weight : 200; font-size: 12pt;min-height:40px;min-width:160px;} QPushButton:pressed{background-color: "
        "#123255} QPushButton:hover{background-color: #B39864} QPushButton:disabled{background-color: #8692a5}"));
    m_signButton->setMinimumWidth(150);
    m_acknowledgementLabel =
        new QLabel(tr("With the electronic signature the user acknowledges full accountability and responsibility "
                      "for all actions initiated to generate the reported Zephral Digital PCR™ results."));
    m_acknowledgementLabel->setWordWrap(true);
    m_acknowledgementLabel->setStyleSheet(
        QStringLiteral("background-color: transparent;font-size: 8pt; color: black;border: none"));
    formLayout->addWidget(m_meaningCaption);
    formLayout->addWidget(m_meaningEdit);
    formLayout->addWidget(m_signButton);
    formLayout->addWidget(m_acknowledgementLabel);
    formLayout->addStretch(1);
    m_signingStack->addWidget(form);
    m_signingStack->setCurrentIndex(0);
    return group;
}

// Reads the state anew from the adaptor, fills the labels and then picks the stack page. The first
// gate that fails gives the reason: permission, then at least one sample, then no unflagged
// sample. With 5 samples, of which 3 are valid, 1 invalid and 1 not flagged, a permitted user sees
// the flagging reason; once that last sample is flagged, the form appears. Exceptions are logged
// and stop here, since Qt does not support throwing out of a slot; labels set before the throw
// keep their new text.
void SignaturePage::contentUpdate()
{
    try {
        const SignatureTexts texts = m_adaptor->signatureTexts();
        m_userLabel->setText(tr("User: ") + texts.signer);
        m_meaningLabel->setText(texts.meaning.isEmpty() ? tr("Meaning: n.a.") : tr("Meaning: ") + texts.meaning);
        m_dateLabel->setText(tr("Date: ") + texts.date);

        const SampleCounts counts = m_adaptor->sampleCounts();
        m_samplesLabel->setText(QString::number(counts.total) + tr(" sample(s) in the experiment: "));
        m_samplesLabel->setStyleSheet(counts.total != 0 ? plainText : warningText);
        m_validLabel->setText(QStringLiteral("    - ") + QString::number(counts.valid) + tr(" sample(s) flagged as valid"));
        m_invalidLabel->setText(QStringLiteral("    - ") + QString::number(counts.invalid) +
                                tr(" sample(s) flagged as invalid"));
        m_notFlaggedLabel->setText(QStringLiteral("    - ") + QString::number(counts.notFlagged) +
                                   tr(" sample(s) not flagged"));
        m_notFlaggedLabel->setStyleSheet(counts.notFlagged != 0 ? warningText : plainText);

        // The right that counts is the one for the button's next action: withdrawing an existing
        // signature or adding one. The sample gates below apply in both cases.
        const bool mayAct = m_adaptor->isSigned() ? m_adaptor->canUnsign() : m_adaptor->canSign();
        if (!mayAct) {
            showReason(tr("Permission Denied."));
        } else if (counts.total == 0) {
            showReason(tr("No sample present in this experiment."));
        } else if (counts.notFlagged != 0) {
            showReason(tr("All sample(s) must be flagged."));
        } else {
            // m_reasonLabel keeps its old text, which is out of sight while page 1 is shown.
            m_reason.clear();
            m_signingStack->setCurrentIndex(1);
        }
        updateSignatureStatus();
    } catch (const std::exception& failure) {
        LibUtils::log(L"Unable to show the signature: " + QString::fromLocal8Bit(failure.what()).toStdWString(),
                      LibUtils::Error);
    }
}

// Switching to page 0 also hides the form, so the sign button cannot be pressed while a reason
// stands.
void SignaturePage::showReason(const QString& reason)
{
    m_reason = reason;
    m_signingStack->setCurrentIndex(0);
    m_reasonLabel->setText(m_reason);
}

// Brings icon, button and form into line with the signed state. While a signature exists the form
// shrinks to the Unsign button, as the meaning field, its caption and the acknowledgement are
// hidden. The null checks serve the early call from buildSigningGroup.
void SignaturePage::updateSignatureStatus()
{
    const bool isSigned = m_adaptor->isSigned();
    m_statusLabel->setText(isSigned ? tr("An electronic signature has been recorded")
                                    : tr("No electronic signature has been recorded"));
    const QString icon =
        isSigned ? QStringLiteral(":/images/Verif_green_check.png") : QStringLiteral(":/images/Verif_red_cross.png");
    m_statusIcon->setPixmap(QPixmap(icon).scaledToHeight(20, Qt::SmoothTransformation));
    if (m_signButton != nullptr) {
        m_signButton->setText(isSigned ? tr("Unsign") : tr("Sign"));
    }
    if (m_meaningEdit != nullptr) {
        // Emptied while signed, so the field starts blank when the signature is withdrawn and the
        // form returns.
        if (isSigned) {
            m_meaningEdit->clear();
        }
        m_meaningEdit->setVisible(!isSigned);
    }
    for (QLabel* label : {m_meaningCaption, m_acknowledgementLabel}) {
        if (label != nullptr) {
            label->setVisible(!isSigned);
        }
    }
}

// Nothing changes unless the login popup returns true. The signed state is read after the login
// and decides between withdrawing and signing. If the adaptor throws, the error is logged and
// neither signatureStatusChanged nor the refresh that follows it is reached.
void SignaturePage::onSignButtonReleased()
{
    try {
        if (!LibOrvidGui::runLoginPopup(window(), nullptr)) {
            return;
        }
        if (m_adaptor->isSigned()) {
            m_adaptor->clearSignature();
        } else {
            // The typed meaning has to be read before the refresh, because updateSignatureStatus
            // clears the field once the experiment is signed.
            m_adaptor->sign(m_meaningEdit->text());
        }
        emit signatureStatusChanged();
        // The login may have brought another user: the gates are that user's.
        contentUpdate();
    } catch (const std::exception& failure) {
        LibUtils::log(L"Signing failed: " + QString::fromLocal8Bit(failure.what()).toStdWString(), LibUtils::Error);
    }
}

} // namespace Vostra::Gui
