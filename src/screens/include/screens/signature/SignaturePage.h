#pragma once
// The electronic signature of the open experiment: who signed it, when and with which meaning,
// how many of its samples are flagged, and the form to sign or unsign after a fresh login when
// the logged-in user may and every sample is flagged.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class SignatureAdaptor;

class SignaturePage : public QWidget {
    Q_OBJECT
public:
    SignaturePage(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent);

    // The signed or unsigned look of the status line and the form.
    void updateSignatureStatus();

signals:
    // After every use of the sign button that passed the login.
    void signatureStatusChanged();
    void performUpdateContent();

private slots:
    void contentUpdate();

private:
    QWidget* buildStatusBlock();
    QWidget* buildSampleValidityBlock();
    QWidget* buildSigningGroup();
    void onSignButtonReleased();
    void showReason(const QString& reason);

    QLabel* m_statusLabel = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_acknowledgementLabel = nullptr;
    QLabel* m_meaningLabel = nullptr;
    QLabel* m_samplesLabel = nullptr;
    QLabel* m_validLabel = nullptr;
    QLabel* m_invalidLabel = nullptr;
    QLabel* m_notFlaggedLabel = nullptr;
    QLabel* m_meaningCaption = nullptr;
    QLineEdit* m_meaningEdit = nullptr;
    QPushButton* m_signButton = nullptr;
    SignatureAdaptor* m_adaptor = nullptr;
    QString m_reason;
    QLabel* m_reasonLabel = nullptr;
    QStackedLayout* m_signingStack = nullptr;
};

} // namespace Vostra::Gui
