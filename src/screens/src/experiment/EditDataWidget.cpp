/*
 * Shows the experiment's chambers in a table under a header panel and removes the selected ones on
 * request. The table's selection goes straight to the data set, so the removal needs no indexes:
 * it asks for confirmation, then has the data set drop its current selection. Add requests are
 * only passed on as a signal. The header's values are refreshed when an experiment is loaded or
 * added.
 */
#include "screens/experiment/EditDataWidget.h"

#include "screens/header/ExperimentalDetailsEditionWidget.h"
#include "screens/widgets/CommentWidget.h"

#include "gui/experimentmvc/EditionView.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QMessageBox>
#include <QPixmap>
#include <QVBoxLayout>

#include <exception>

namespace Vostra::Gui {

namespace {

constexpr int panelHeight = 160;
constexpr int tableHeaderHeight = 40;

} // namespace

EditDataWidget::EditDataWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetWithChamberSelectionWithHeader(data_set, parent), m_dataSet(data_set),
      m_view(new ExperimentMvc::EditionView(data_set))
{
    setObjectName(QStringLiteral("EditDataWidget"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* header = createExperimentHeader(false, QString());
    layout->addWidget(createHeaderPanel(m_view->createToolsWidget(), header, panelHeight));
    // The view was made without a parent; the layout makes this widget its owner.
    layout->addWidget(m_view);
    m_view->setHeaderHeight(tableHeaderHeight);

    connect(m_view, &ExperimentMvc::AbstractTreeView::currentSelectionChanged, m_dataSet,
            &LibOrvidQt::Data::ExperimentDataSet::onChamberSelectionChanged);
    connect(m_view, &ExperimentMvc::EditionView::addClicked, this, &EditDataWidget::addClicked);
    connect(m_view, &ExperimentMvc::EditionView::removeClicked, this, &EditDataWidget::removeSelectedChambers);
    connect(m_dataSet, &LibOrvidQt::Data::ExperimentDataSet::experimentLoadedOrAdded, this,
            &WidgetWithChamberSelectionWithHeader::updateValues);
}

void EditDataWidget::checkPermissions()
{
    m_view->checkPermissions();
    experimentalDetails()->checkPermissions();
    commentWidget()->checkPermissions();
}

void EditDataWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    m_view->setChamberSelection(indexes);
}

void EditDataWidget::removeSelectedChambers()
{
    if (!m_dataSet->isExperimentLoaded()) {
        return;
    }
    const int answer = LibOrvidGui::askQuestion(
        this, tr("This chamber will be removed from this experiment. Do you confirm?"), true, tr("Yes"), tr("No"),
        StyleSheetRegistry::instance().highResolutionStyleSheet(Button),
        QPixmap(QStringLiteral(":/images/Global_Help_1.png")));
    // Any answer but Yes leaves the experiment untouched.
    if (answer != QMessageBox::Yes) {
        return;
    }
    try {
        m_dataSet->removeCurrentSelection();
    } catch (const std::exception& error) {
        LibOrvidGui::showErrorMessage(this, QString::fromUtf8(error.what()),
                                      StyleSheetRegistry::instance().highResolutionStyleSheet());
        // Skips the reselection below, which is meant for a removal that went through.
        return;
    }
    if (m_dataSet->experiment().chamberCount() > 0) {
        // The removed rows can no longer be selected, so the first row in sorted order takes over.
        // With five chambers and two removed, three remain and row 0 is selected; with all five
        // removed there is no row 0, hence the test.
        m_view->setChamberSelection({LibOrvidQt::ExperimentMvc::SortedIndex(0)});
    }
}

} // namespace Vostra::Gui
