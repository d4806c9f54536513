#pragma once
// The bar with the open experiment's name and its compensation and signature marks, at the
// top of the screens' left panels.

#include <QString>
#include <QWidget>

class QLabel;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ElidingLabel;

// Follows the data set: a new name shows once the event loop has run (queued), the
// compensation and signature marks at once. As wide as the side panels: a name too long for
// the bar is shortened with "…" in the middle, and its tool tip holds it whole.
class ExperimentNameWidget : public QWidget {
    Q_OBJECT

public:
    ExperimentNameWidget(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent = nullptr);

public slots:
    void isCompensationApplied(bool is_applied);
    void isExperimentSigned(bool is_signed);

private:
    void onNameChanged(const QString& name);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QLabel* m_signature_icon;
    QLabel* m_compensation_icon;
    QLabel* m_leading_icon;
    ElidingLabel* m_name;
};

} // namespace Vostra::Gui
