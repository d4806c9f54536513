#pragma once
// The modal pop-up that asks for the name and colour of a population. It refuses a name that
// another population of the experiment already has (exact, case-sensitive comparison) and
// then stays open; the host reads the name and colour after acceptance.

#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidqt/population/Population.h"

#include <QColor>
#include <QString>

#include <boost/optional.hpp>

class QLineEdit;
class QPushButton;

namespace Vostra::LibOrvidQt::Population {
class PopulationHolder;
}

namespace Vostra::OrvidGui::Vexor {
class ColorEditor;
}

namespace Vostra::Gui::Populations {

class PopulationAttributesPopup : public LibOrvidGui::PopUpWidget {
    Q_OBJECT

public:
    // The population list is not owned and only read for the name check.
    PopulationAttributesPopup(const LibOrvidQt::Population::PopulationHolder* populations, QWidget* parent);

    // Shows the name and colour; the population at `index`, when given, is left out of the
    // name check (its own name is no clash).
    void setPopulation(QString name, QColor colour, boost::optional<LibOrvidQt::Population::Index> index);

    QString populationName() const { return m_name; }
    QColor populationColor() const { return m_color; }

    QLineEdit* nameField() const { return m_name_field; }
    OrvidGui::Vexor::ColorEditor* colorEditor() const { return m_color_editor; }
    QPushButton* okButton() const { return m_ok; }

private:
    void layOutContent();
    void onOkClicked();

    const LibOrvidQt::Population::PopulationHolder* m_populations;
    boost::optional<LibOrvidQt::Population::Index> m_index;
    QString m_name;
    QColor m_color;
    OrvidGui::Vexor::ColorEditor* m_color_editor = nullptr;
    QLineEdit* m_name_field = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace Vostra::Gui::Populations
