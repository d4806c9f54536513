#include "screens/populations/PopulationAttributesPopup.h"

#include "experimentmvc/ColorEditor.h"
#include "gui/helpers/WidgetStyling.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/style/Styles.h"
#include "liborvidqt/population/PopulationHolder.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Vostra::Gui::Populations {

namespace {

const QString contentStyleSheet = QStringLiteral(
    "QLabel{font-size: 10pt; color: #395A83;}"
    "QPushButton, QLineEdit{min-height: 20px;}"
    "QLineEdit{border: 1px solid #395A83;}");

} // namespace

PopulationAttributesPopup::PopulationAttributesPopup(const LibOrvidQt::Population::PopulationHolder* populations,
                                                     QWidget* parent)
    : LibOrvidGui::PopUpWidget(parent, nullptr, QSize(400, 200), nullptr, true, true, true,
                               QStringLiteral("PopUpWidget"), LibOrvidGui::backgroundRect()),
      m_populations(populations)
{
    layOutContent();
}

void PopulationAttributesPopup::layOutContent()
{
    auto* content = this->content();
    content->setObjectName(QStringLiteral("population_attributes"));
    content->setStyleSheet(contentStyleSheet);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(10);

    m_color_editor = new OrvidGui::Vexor::ColorEditor(content);
    m_name_field = new QLineEdit(content);
    m_ok = new QPushButton(tr("OK"), content);
    LibOrvidGui::setSmallButtonStyleSheet(m_ok, 200);

    grid->addWidget(createCentredLabel(tr("Population Attributes"), content), 0, 0, 1, 2);
    grid->addWidget(createCentredLabel(tr("Color"), content), 1, 0);
    grid->addWidget(createCentredLabel(tr("Name"), content), 1, 1);
    grid->addWidget(m_color_editor, 2, 0);
    grid->addWidget(m_name_field, 2, 1);
    grid->addWidget(m_ok, 4, 0, 1, 2, Qt::AlignCenter);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 4);
    const int rowStretches[] = {2, 1, 1, 2, 2};
    for (int row = 0; row < 5; ++row) {
        grid->setRowStretch(row, rowStretches[row]);
    }

    connect(m_color_editor, &OrvidGui::Vexor::ColorEditor::colorChanged, this,
            [this](QColor colour) { m_color = colour; });
    connect(m_name_field, &QLineEdit::textChanged, this, [this](const QString& name) { m_name = name; });
    connect(m_ok, &QPushButton::clicked, this, &PopulationAttributesPopup::onOkClicked);
}

void PopulationAttributesPopup::setPopulation(QString name, QColor colour,
                                              boost::optional<LibOrvidQt::Population::Index> index)
{
    m_name = name;
    m_color = colour;
    m_index = index;
    m_name_field->setText(name);
    m_color_editor->setColor(colour);
    m_name_field->setFocus(Qt::OtherFocusReason);
    repaint();
}

void PopulationAttributesPopup::onOkClicked()
{
    const QString entered = m_name_field->text();
    if (m_populations != nullptr) {
        for (std::size_t i = 0; i < m_populations->size(); ++i) {
            const LibOrvidQt::Population::Index index(i);
            if (m_index && *m_index == index) {
                continue;
            }
            if (m_populations->at(index).name == entered) {
                LibOrvidGui::showErrorMessage(this, tr("This population name already exists."), QString());
                return;
            }
        }
    }
    accept();
}

} // namespace Vostra::Gui::Populations
