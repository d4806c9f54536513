/*
 * Connects the signature screens to the experiment's signature: it supplies display texts and
 * chamber counts, tells whether the user may sign or unsign, and carries out both actions. sign
 * and clearSignature take the same path: change the experiment under the write lock, release it,
 * mark the data set as modified, send the signals and add an audit trail entry. A refusal or an
 * exception is logged in detail, while the user gets a short message through error and the caller
 * gets false.
 */
#include "screens/signature/SignatureAdaptor.h"

#include "libelectronicrecords/Permission.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidqt/data/TimeStamps.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Log.h"

#include <QDateTime>
#include <QWriteLocker>

namespace Vostra::Gui {

namespace {

using LibElectronicRecords::Permission;

const QString notAvailable = QStringLiteral("n.a.");

// What the records say of a refusal, for the log.
template <class Error>
std::wstring causeOf(const Error& error)
{
    return error.message.empty() ? std::wstring(L"no cause given") : error.message;
}

} // namespace

SignatureAdaptor::SignatureAdaptor(LibOrvidQt::Data::ExperimentDataSet* data_set, QObject* parent)
    : QObject(parent), m_dataSet(data_set)
{
}

// Fills name, date and purpose in that order, or "n.a." three times for an unsigned experiment.
// The stored date counts milliseconds since 1970 in UTC.
SignatureTexts SignatureAdaptor::signatureTexts() const
{
    const auto signature = m_dataSet->experiment().signature();
    if (!signature) {
        return {notAvailable, notAvailable, notAvailable};
    }
    return {QString::fromStdWString(signature->name),
            LibOrvidQt::localIsoDateTime(QDateTime::fromMSecsSinceEpoch(signature->date)),
            QString::fromStdWString(signature->purpose)};
}

SampleCounts SignatureAdaptor::sampleCounts() const
{
    SampleCounts counts;
    for (const auto& chamber : m_dataSet->experiment().chambers()) {
        ++counts.total;
        // Code 1 means valid and 2 invalid; any other value counts as not flagged. Chambers with
        // 1, 2, 0, 1 add 4 to total, 2 to valid, 1 to invalid and 1 to notFlagged.
        switch (chamber->validity()) {
        case 1:
            ++counts.valid;
            break;
        case 2:
            ++counts.invalid;
            break;
        default:
            ++counts.notFlagged;
            break;
        }
    }
    return counts;
}

bool SignatureAdaptor::canSign() const
{
    return m_dataSet->experiment().hasPermission(Permission::ValidateExperiment);
}

// Two ways lead to true: the permission, which is enough without looking at the signature, or
// being the current user whose username equals the name in the signature.
bool SignatureAdaptor::canUnsign() const
{
    if (m_dataSet->experiment().hasPermission(Permission::InvalidateExperiment)) {
        return true;
    }
    const auto signature = m_dataSet->experiment().signature();
    const auto* session = LibElectronicRecords::userManagement;
    // Without user management there is no current user, and the answer below is false.
    const auto user = session != nullptr ? session->currentUser() : std::nullopt;
    return signature && user && user->username == signature->name;
}

bool SignatureAdaptor::isSigned() const
{
    return m_dataSet->experiment().isSigned();
}

bool SignatureAdaptor::sign(QString msg)
{
    try {
        tl::expected<void, LibElectronicRecords::GenericError> signing;
        {
            // The inner block ends the lock before any signal is sent. A directly connected slot
            // runs inside emit, and one that takes the same lock would otherwise block.
            QWriteLocker locker(&m_dataSet->lock());
            signing = m_dataSet->experiment().sign(msg.toStdWString());
        }
        // A refusal leaves before the data set is marked, signalled or entered in the audit trail.
        if (!signing) {
            LibUtils::log(L"Unable to sign the experiment: " + causeOf(signing.error()), LibUtils::Error);
            emit error(tr("Error: Unable to sign"));
            return false;
        }
        // A signature that is not saved is lost: closing must ask.
        m_dataSet->setModified(true);
        emit updated();
        emit m_dataSet->signatureChanged(true);
        m_dataSet->addAuditTrailEntry(L"Experiment has been signed with the following meaning: " +
                                      (msg.isEmpty() ? std::wstring(L"n.a") : msg.toStdWString()));
        return true;
    } catch (const std::exception& failure) {
        LibUtils::log(L"Signing the experiment failed: " + QString::fromLocal8Bit(failure.what()).toStdWString(),
                      LibUtils::Error);
        emit error(tr("Error: Unable to sign"));
        return false;
    }
}

bool SignatureAdaptor::clearSignature()
{
    try {
        tl::expected<void, LibElectronicRecords::GenericError> clearing;
        {
            QWriteLocker locker(&m_dataSet->lock());
            clearing = m_dataSet->experiment().clearSignature();
        }
        if (!clearing) {
            LibUtils::log(L"Unable to unsign the experiment: " + causeOf(clearing.error()), LibUtils::Error);
            emit error(tr("Error: Unable to unsign."));
            return false;
        }
        // Removing the signature is an unsaved change as well.
        m_dataSet->setModified(true);
        emit updated();
        emit m_dataSet->signatureChanged(false);
        m_dataSet->addAuditTrailEntry(L"Experiment signature has been broken.");
        return true;
    } catch (const std::exception& failure) {
        LibUtils::log(L"Unsigning the experiment failed: " + QString::fromLocal8Bit(failure.what()).toStdWString(),
                      LibUtils::Error);
        emit error(tr("Error: Unable to unsign."));
        return false;
    }
}

} // namespace Vostra::Gui
