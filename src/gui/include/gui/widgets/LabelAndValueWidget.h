#pragma once
// A name and a value shown side by side or stacked, the value read from a getter whenever
// the owner asks for it.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

// Object names "label_" + name and "value_for_" + name: the rows' style-sheet selectors.
class LabelAndValueWidget : public QWidget {
    Q_OBJECT

public:
    // `orientation` 1 (Qt::Horizontal) puts the value beside the name, any other value below
    // it. The getter must be callable; the value stays empty until updateValues().
    LabelAndValueWidget(LibOrvidQt::Data::ExperimentDataSet* dataSet, const QString& name,
                        std::function<QString()> valueGetter, int orientation, QWidget* parent = nullptr);

public slots:
    // The value label shows the getter's text, wrapped.
    void updateValues();

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::function<QString()> m_value_getter;
    QLabel* m_value;
    QLabel* m_name;
};

} // namespace Vostra::Gui
