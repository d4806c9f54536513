/*
 * Builds the white header panel of an experiment screen and passes chamber selections on to
 * applyChamberSelection. createExperimentHeader makes the widgets for details, scanning
 * parameters, comment and template name; createHeaderPanel sets the result beside the experiment
 * name, the chamber count and the tools. updateValues refreshes the widgets of
 * createExperimentHeader, so that method must have run before. Each time the screen is shown, the
 * panel height is adapted to the number of channels.
 */
#include "screens/selection/WidgetWithChamberSelection.h"

#include "screens/header/ExperimentalDetailsEditionWidget.h"
#include "screens/header/ScanningParametersWidget.h"
#include "screens/widgets/CommentWidget.h"

#include "gui/experiment/ExperimentNameWidget.h"
#include "gui/widgets/LabelAndValueWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"

#include <QBoxLayout>
#include <QLabel>

namespace Vostra::Gui {

namespace {

constexpr int headerMargin = 10;
constexpr int commentMinimumHeight = 20;
constexpr std::size_t channelsInBaseHeight = 3;
constexpr int heightPerChannel = 10;
const QString lineColour = QStringLiteral("#e6e6e6");

} // namespace

void WidgetWithChamberSelection::setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    applyChamberSelection(indexes);
}

// Wraps the single chamber in a list of one, so both ways of selecting share the same path.
void WidgetWithChamberSelection::selectChamber(LibOrvidQt::ExperimentMvc::SortedIndex chamber_index)
{
    applyChamberSelection({chamber_index});
}

WidgetWithChamberSelectionWithHeader::WidgetWithChamberSelectionWithHeader(
    LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetWithChamberSelection(parent), m_data_set(data_set)
{
}

// Returns a widget without a parent; the caller has to place it, for example through
// createHeaderPanel. The readOnly flag reaches the details and the comment only.
QWidget* WidgetWithChamberSelectionWithHeader::createExperimentHeader(bool readOnly, const QString& textColour)
{
    auto* header = new QWidget;
    header->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(headerMargin, headerMargin, headerMargin, headerMargin);
    layout->setSpacing(headerMargin);
    layout->addStretch(2);
    m_details = new ExperimentalDetailsEditionWidget(m_data_set);
    m_details->setReadOnly(readOnly);
    layout->addWidget(m_details);
    layout->addStretch(1);
    m_scanning = new ScanningParametersWidget(m_data_set);
    layout->addWidget(m_scanning);
    layout->addStretch(1);
    auto* commentColumn = new QVBoxLayout;
    commentColumn->setContentsMargins(0, 0, 0, 0);
    commentColumn->setSpacing(0);
    m_comment = new CommentWidget(m_data_set);
    m_comment->setMinimumHeight(commentMinimumHeight);
    m_comment->setReadOnly(readOnly);
    commentColumn->addWidget(m_comment);
    // A local copy lets the function below capture the data set alone instead of this object.
    auto* dataSet = m_data_set;
    m_template_line = new LabelAndValueWidget(
        m_data_set, tr("Template Name"),
        [dataSet] {
            // Looked up again at each call, so a changed experiment is followed. The template name
            // of the first chamber stands for the whole experiment; without chambers there is no
            // index 0 to ask, and the text is empty.
            const auto& experiment = dataSet->experiment();
            return experiment.chamberCount() == 0
                ? QString()
                : QString::fromStdWString(experiment.experimentDetails(LibOrvid::Index(0)).templateName);
        },
        0);
    commentColumn->addWidget(m_template_line);
    layout->addLayout(commentColumn);
    layout->addStretch(2);
    // An empty textColour closes the first rule without a colour. With "red" the rule becomes
    // QWidget{background-color: white; color: red;}.
    header->setStyleSheet(QStringLiteral("QWidget{background-color: white;")
                          + (textColour.isEmpty() ? QStringLiteral("}") : " color: " + textColour + ";}")
                          + "QLineEdit{border: 1px solid" + lineColour + ";}QTextEdit{border: 1px solid " + lineColour
                          + ";}");
    return header;
}

QWidget* WidgetWithChamberSelectionWithHeader::createHeaderPanel(QWidget* tools, QWidget* experimentHeader, int height)
{
    m_panel = new QWidget;
    m_panel->setStyleSheet(QStringLiteral("background-color:white;"));
    // Remembered because showEvent computes every later height from it.
    m_base_height = height;

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(new ExperimentNameWidget(m_data_set), 1);
    // Starts at zero; the real count is written when the data set next sends
    // experimentNameChanged.
    auto* chambers = new QLabel(tr("%n Chamber(s)", nullptr, 0));
    chambers->setObjectName(QStringLiteral("nb_chambers_label"));
    chambers->setAlignment(Qt::AlignCenter);
    left->addWidget(chambers);
    left->addWidget(tools, 0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(left, 2);
    row->addStretch(1);
    row->addWidget(experimentHeader, 6);

    auto* outer = new QVBoxLayout(m_panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addStretch(2);
    outer->addLayout(row, 1);
    m_panel->setFixedHeight(height);

    auto* dataSet = m_data_set;
    // The label is the context object, so the connection ends with it and the function cannot
    // write to a deleted label.
    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::experimentNameChanged, chambers, [chambers, dataSet] {
        chambers->setText(tr("%n Chamber(s)", nullptr, LibUtils::narrow<int>(dataSet->experiment().chamberCount())));
    });
    return m_panel;
}

void WidgetWithChamberSelectionWithHeader::updateValues()
{
    m_comment->updateValues();
    m_details->updateValues();
    m_scanning->updateValues();
    m_template_line->updateValues();
}

void WidgetWithChamberSelectionWithHeader::showEvent(QShowEvent* event)
{
    WidgetWithChamberSelection::showEvent(event);
    // Without createHeaderPanel there is no panel to resize.
    if (m_panel == nullptr) {
        return;
    }
    const std::size_t channels = m_data_set->experiment().channelCount();
    // Up to three channels fit the base height. Beyond that the full channel count is multiplied,
    // not just the excess: with a base of 100, three channels give 100 and four give 100 + 10 * 4
    // = 140. Starting from the base each time keeps repeated showing from adding up.
    m_panel->setFixedHeight(channels <= channelsInBaseHeight
                                ? m_base_height
                                : m_base_height + heightPerChannel * LibUtils::narrow<int>(channels));
}

} // namespace Vostra::Gui
