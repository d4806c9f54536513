#pragma once
// The "Experimental Details" panel of the experiment header: per channel a coloured disc, the
// fluorophore name and the target name, each edit audited and stored in the experiment.

#include "liborvidgui/channels/ChannelDependentParameterWidget.h"

#include <cstddef>
#include <map>

class QGridLayout;
class QLineEdit;
class QString;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

// Channel c has its editors on grid row c + 1, named "fluorophore_id_editor_<c>" and
// "target_id_editor_<c>". Every keystroke in an experiment with chambers writes the audit
// entry "Channel <c> fluorophore changed to: <text>" (or "target"), then stores the text; a
// refused entry is shown in the error pop-up and the field gets the stored text back.
class ExperimentalDetailsEditionWidget : public LibOrvidGui::ChannelDependentParameterWidget {
    Q_OBJECT

public:
    // The data set is not owned and must outlive the panel.
    explicit ExperimentalDetailsEditionWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent = nullptr);

    // Also for the rows built later.
    void setReadOnly(bool read_only);
    // The editors are enabled only when the user may analyse the experiment.
    void checkPermissions();

protected:
    bool channelConfigurationChanged() override;
    void clearChannelRows() override;
    void buildChannelRows() override;
    void fillValues() override;

private:
    enum class Field { Fluorophore, Target };
    void onEdited(Field field, std::size_t channel, const QString& text);

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QWidget* m_container;
    QGridLayout* m_grid;
    std::map<std::size_t, QLineEdit*> m_fluorophore_editors;
    std::map<std::size_t, QLineEdit*> m_target_editors;
    bool m_read_only = false;
};

} // namespace Vostra::Gui
