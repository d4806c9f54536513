#pragma once
// The page buttons of the plot screens: previous and next page, add and delete a page, and
// the counter "current / count". The widget keeps only the page count and the current page
// (both 1-based); the host owns the pages, answers every signal and reports its page count
// back through numberOfElementsChanged.

#include <QWidget>

class QLabel;
class QPushButton;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class PlotNavigationWidget : public QWidget {
    Q_OBJECT

public:
    // `compact` 0 gives the full form (page buttons beside the counter, add over delete), any
    // other value the compact row. The data set is not owned; without one, or without a loaded
    // experiment, only add reacts, with the no-experiment message.
    PlotNavigationWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, int compact, QWidget* parent = nullptr);

    int currentPage() const { return m_current; }
    int pageCount() const { return m_count; }

signals:
    // The page to show and the one shown before, both 1-based.
    void setToDisplayChanged(int set_index, int previous_index);
    // A page was appended: the host creates it.
    void addSet();
    // The deleted page, 1-based, and the page to show now, 0-based.
    void removeCurrentSet(int removed_index, int current_index);

public slots:
    // The host's page count and current page (1-based): stored, buttons and counter updated,
    // nothing emitted.
    void numberOfElementsChanged(int total, int current_index);

private:
    bool isExperimentLoaded() const;
    void showPrevious();
    void showNext();
    void addPage();
    void deletePage();
    // Previous only past page 1, next only before the last page, delete only with two pages or
    // more; then the counter.
    void applyEnablingRule();
    void layOutFull();
    void layOutCompact();
    void style(bool compact);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    int m_current = 1;
    int m_count = 1;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_add;
    QPushButton* m_delete;
    QLabel* m_counter;
};

} // namespace Vostra::Gui
