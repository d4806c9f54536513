#pragma once
// Signs and unsigns the open experiment through its electronic records, writes the audit-trail
// lines and answers what the signature page shows: the signature's texts, the samples' flags and
// the logged-in user's rights.

#include <QObject>
#include <QString>

#include <cstdint>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

// Chambers by validity flag: 1 valid, 2 invalid, anything else (0 or a value read from a file
// that means nothing) not flagged.
struct SampleCounts {
    std::uint64_t total = 0;
    std::uint64_t valid = 0;
    std::uint64_t invalid = 0;
    std::uint64_t notFlagged = 0;
};

// Each "n.a." without a signature; the date is local time with its offset from UTC.
struct SignatureTexts {
    QString signer;
    QString date;
    QString meaning;
};

class SignatureAdaptor : public QObject {
    Q_OBJECT
public:
    SignatureAdaptor(LibOrvidQt::Data::ExperimentDataSet* data_set, QObject* parent);

    SignatureTexts signatureTexts() const;
    SampleCounts sampleCounts() const;
    // Permission 4 "Validate Experiment" of the logged-in user.
    bool canSign() const;
    // Permission 5 "Invalidate Experiment", or the logged-in user is the signer.
    bool canUnsign() const;
    bool isSigned() const;

signals:
    void updated();
    void error(QString error);

public slots:
    // Each marks the experiment modified on success; a refusal is logged and reported by
    // `error`, and changes nothing.
    bool sign(QString msg);
    bool clearSignature();

private:
    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
};

} // namespace Vostra::Gui
