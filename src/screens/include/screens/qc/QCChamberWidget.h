#pragma once
// One chamber for quality control: its image with the droplet annotations on the left, and on
// the right the channel choice, the contrast controls, the droplet-exclusion panel, a legend
// with a population chooser, the chamber's quality flags and one widget of the owner's.
//
// Two forms: the QC screen's, which excludes droplets, and the re-analysis preview, which is
// read-only, has no exclusion panel and hides the manual contrast rows.

#include "liborvidqt/data/vocabulary/Index.h"

#include <QList>
#include <QWidget>

#include <boost/optional.hpp>

class QPushButton;
class QVBoxLayout;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::LibOrvidGui {
class ChannelSelectionWidget;
}

namespace Vostra::Gui {

namespace Visualization::ChamberWidgets {
class ChamberWithAnnotationsWidget;
}

class QualityFlagsWidget;

class QCChamberWidget : public QWidget {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the widget; `bottom_widget` (may be null)
    // ends the right-hand column and is taken over. `preview` makes the read-only form;
    // `small_flags` gives the flags 20 x 20 icons.
    QCChamberWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* bottom_widget, bool preview,
                    bool small_flags, QWidget* parent = nullptr);

    boost::optional<LibOrvid::Index> shownChamber() const;
    // Enables or disables "Exclude" and "Restore"; "Cancel" stays as it is.
    void setExclusionEnabled(bool enabled);
    // The channel buttons' tool tips become the data set's channel names.
    void updateChannelNames();

    Visualization::ChamberWidgets::ChamberWithAnnotationsWidget* chamberView() const { return m_chamber_view; }
    QualityFlagsWidget* qualityFlags() const { return m_quality_flags; }

signals:
    void exclusionChanged();

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    void onExclusionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* createChannelBox();
    QWidget* createContrastButtons(bool preview);
    QWidget* createExclusionBox();
    QWidget* createLegend();
    LibOrvidGui::ChannelSelectionWidget* createChannelSelector();
    void rebuildChannelSelector();

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    Visualization::ChamberWidgets::ChamberWithAnnotationsWidget* m_chamber_view;
    QualityFlagsWidget* m_quality_flags;
    QVBoxLayout* m_channel_holder = nullptr;
    LibOrvidGui::ChannelSelectionWidget* m_channel_selector = nullptr;
    QPushButton* m_exclude_button = nullptr;
    QPushButton* m_restore_button = nullptr;
};

} // namespace Vostra::Gui
