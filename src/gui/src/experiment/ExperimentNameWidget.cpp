/*
 * Shows the experiment's name between a leading icon and two marks, one for an applied
 * compensation and one for a signature. The constructor reads the data set once for the starting
 * state; after that the data set's signals drive the three slots, which change only the labels'
 * pictures, texts and tool tips.
 */
#include "gui/experiment/ExperimentNameWidget.h"

#include "gui/widgets/ElidingLabel.h"

#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidqt/GuiSettings.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace Vostra::Gui {

namespace {

// Fits the picture into 30 x 30 with its proportions kept: 60 x 30 becomes 30 x 15. A picture that
// cannot be loaded comes back null, unscaled, and leaves its label blank.
QPixmap iconOf(const QString& path)
{
    const QPixmap picture(path);
    return picture.isNull() ? picture : picture.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString leadingIconOf(const LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    return dataSet.usesFullColorChannels() ? QStringLiteral(":/images/rosace.png")
                                           : QStringLiteral(":/images/tavlo_logo.png");
}

} // namespace

// `dataSet` must not be null: its name is read in the initialiser list. The pointer is kept
// without ownership and used again at each name change.
ExperimentNameWidget::ExperimentNameWidget(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent)
    : QWidget(parent)
    , m_data_set(dataSet)
    , m_signature_icon(new QLabel)
    , m_compensation_icon(new QLabel)
    , m_leading_icon(new QLabel)
    , m_name(new ElidingLabel(dataSet->displayedExperimentName()))
{
    setStyleSheet(QStringLiteral("QWidget{background-color: white; padding: 6px;margin: 0px 0px 0px 0px;}"
                                 "ExperimentNameWidget{background-color: ")
                  + LibOrvidGui::lightGrayColor + QStringLiteral("}"));
    setAutoFillBackground(true);

    m_compensation_icon->setObjectName(QStringLiteral("compensation_icon"));
    m_signature_icon->setObjectName(QStringLiteral("signature_icon"));
    m_name->setObjectName(QStringLiteral("ExperimentNameLabel"));
    // The label may draw the name shortened, so the tool tip carries it whole.
    m_name->setToolTip(m_name->text());
    m_leading_icon->setPixmap(iconOf(QStringLiteral(":/images/rosace.png")));

    auto* layout = createHBoxLayout(10, 0, this);
    layout->addWidget(m_leading_icon);
    layout->addWidget(m_name);
    // The stretch takes the spare width, keeping the name beside its icon and the marks at the far
    // end.
    layout->addStretch();
    layout->addWidget(m_compensation_icon);
    layout->addWidget(m_signature_icon);

    setFixedWidth(LibOrvidQt::GuiSettings::instance().panelWidth);
    // A bar made after an open or a new compensation shows the marks of the data set as it is.
    isCompensationApplied(dataSet->isCompensationApplied());
    isExperimentSigned(dataSet->experiment().isSigned());

    using LibOrvidQt::Data::ExperimentDataSet;
    // Queued, so the slot runs from the event loop after the emitting code has returned, and the
    // icon follows the channels the data set has by then.
    connect(dataSet, &ExperimentDataSet::experimentNameChanged, this, &ExperimentNameWidget::onNameChanged,
            Qt::QueuedConnection);
    connect(dataSet, &ExperimentDataSet::compensationApplied, this, &ExperimentNameWidget::isCompensationApplied);
    connect(dataSet, &ExperimentDataSet::signatureChanged, this, &ExperimentNameWidget::isExperimentSigned);
}

void ExperimentNameWidget::onNameChanged(const QString& name)
{
    m_name->setText(name);
    m_name->setToolTip(name);
    m_leading_icon->setPixmap(iconOf(leadingIconOf(*m_data_set)));
}

// An empty pixmap and an empty tool tip clear the mark, so repeated calls with the same value are
// harmless.
void ExperimentNameWidget::isCompensationApplied(bool is_applied)
{
    m_compensation_icon->setPixmap(is_applied ? iconOf(QStringLiteral(":/images/Global_Compensation.png")) : QPixmap());
    m_compensation_icon->setToolTip(is_applied ? tr("Compensation is applied") : QString());
}

void ExperimentNameWidget::isExperimentSigned(bool is_signed)
{
    m_signature_icon->setPixmap(is_signed ? iconOf(QStringLiteral(":/images/signed_experiment.png")) : QPixmap());
    m_signature_icon->setToolTip(is_signed ? tr("The experiment has been signed.") : QString());
}

} // namespace Vostra::Gui
