#pragma once
// The base of every stage screen that follows the shared chamber selection: one entry point,
// reached by slot name, through which the shell hands the screen a list of chamber rows.

#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>
#include <QWidget>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class CommentWidget;
class ExperimentalDetailsEditionWidget;
class LabelAndValueWidget;
class ScanningParametersWidget;

class WidgetWithChamberSelection : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

public slots:
    void setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes);
    // Selects that row alone.
    void selectChamber(LibOrvidQt::ExperimentMvc::SortedIndex chamber_index);

protected:
    // Shows the rows as selected in the screen's own views.
    virtual void applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes) = 0;
};

// The base of the screens with the white experiment header above their table: the name bar,
// the chamber count and the screen's tool buttons on the left, then the fluorophores and
// targets, the scanning parameters, the comment and the template name. The subclass builds it
// in its constructor with createExperimentHeader, then createHeaderPanel, and places the panel.
class WidgetWithChamberSelectionWithHeader : public WidgetWithChamberSelection {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the screen.
    explicit WidgetWithChamberSelectionWithHeader(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                  QWidget* parent = nullptr);

public slots:
    // Refreshes the comment, the per-channel panels (their rows rebuilt when the channels
    // changed) and the template name from the experiment.
    void updateValues();

protected:
    // A new parentless header; `textColour` empty keeps the default text colour.
    QWidget* createExperimentHeader(bool readOnly, const QString& textColour);
    // The new parentless panel of fixed `height` for up to three channels.
    QWidget* createHeaderPanel(QWidget* tools, QWidget* experimentHeader, int height);
    // The panel grows by 10 pixels per channel beyond three.
    void showEvent(QShowEvent* event) override;

    ExperimentalDetailsEditionWidget* experimentalDetails() const { return m_details; }
    CommentWidget* commentWidget() const { return m_comment; }

private:
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    ExperimentalDetailsEditionWidget* m_details = nullptr;
    ScanningParametersWidget* m_scanning = nullptr;
    CommentWidget* m_comment = nullptr;
    LabelAndValueWidget* m_template_line = nullptr;
    QWidget* m_panel = nullptr;
    int m_base_height = 130;
};

} // namespace Vostra::Gui
