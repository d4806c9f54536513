#include "screens/header/ExperimentalDetailsEditionWidget.h"

#include "screens/widgets/ColoredBallWidget.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>
#include <string>

namespace Vostra::Gui {

namespace {

constexpr int ballSize = 14;

} // namespace

ExperimentalDetailsEditionWidget::ExperimentalDetailsEditionWidget(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                                   QWidget* parent)
    : ChannelDependentParameterWidget(parent), m_data_set(data_set), m_container(new QWidget(this)),
      m_grid(new QGridLayout(m_container))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new QLabel(tr("Experimental Details"), this), 0, Qt::AlignCenter | Qt::AlignTop);
    layout->addWidget(m_container);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(6);
    buildChannelRows();
}

void ExperimentalDetailsEditionWidget::setReadOnly(bool read_only)
{
    m_read_only = read_only;
    for (const auto& editors : {&m_fluorophore_editors, &m_target_editors}) {
        for (const auto& entry : *editors) {
            entry.second->setReadOnly(read_only);
        }
    }
}

void ExperimentalDetailsEditionWidget::checkPermissions()
{
    m_container->setEnabled(
        m_data_set->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment));
}

bool ExperimentalDetailsEditionWidget::channelConfigurationChanged()
{
    return !m_data_set->experiment().hasSameChannels(m_fluorophore_editors);
}

void ExperimentalDetailsEditionWidget::clearChannelRows()
{
    LibOrvidGui::clearLayout(m_grid);
    m_fluorophore_editors.clear();
    m_target_editors.clear();
}

void ExperimentalDetailsEditionWidget::buildChannelRows()
{
    m_grid->addWidget(new QLabel(tr("FluorophoreID"), m_container), 0, 0, 1, 2);
    m_grid->addWidget(new QLabel(tr("Target ID"), m_container), 0, 2);
    const auto& experiment = m_data_set->experiment();
    for (const std::size_t channel : experiment.channelIds()) {
        const int row = LibUtils::narrow<int>(channel) + 1;
        m_grid->addWidget(new ColoredBallWidget(experiment.channelColor(channel), ballSize, m_container), row, 0);
        const auto addEditor = [&](Field field, const QString& name, int column) {
            auto* editor = new QLineEdit(m_container);
            editor->setObjectName(name + QString::number(channel));
            editor->setReadOnly(m_read_only);
            connect(editor, &QLineEdit::textEdited, this,
                    [this, field, channel](const QString& text) { onEdited(field, channel, text); });
            m_grid->addWidget(editor, row, column);
            return editor;
        };
        m_fluorophore_editors[channel]
            = addEditor(Field::Fluorophore, QStringLiteral("fluorophore_id_editor_"), 1);
        m_target_editors[channel] = addEditor(Field::Target, QStringLiteral("target_id_editor_"), 2);
    }
}

void ExperimentalDetailsEditionWidget::fillValues()
{
    const auto& channels = m_data_set->experiment().channels();
    for (const auto& entry : m_fluorophore_editors) {
        const auto channel = channels.find(entry.first);
        if (channel != channels.end()) {
            entry.second->setText(QString::fromStdWString(channel->second.fluorophoreId));
            m_target_editors.at(entry.first)->setText(QString::fromStdWString(channel->second.targetId));
        }
    }
}

void ExperimentalDetailsEditionWidget::onEdited(Field field, std::size_t channel, const QString& text)
{
    if (m_data_set->experiment().chamberCount() == 0) {
        return;
    }
    const bool fluorophore = field == Field::Fluorophore;
    try {
        m_data_set->addAuditTrailEntry(L"Channel " + std::to_wstring(channel)
                                       + (fluorophore ? L" fluorophore changed to: " : L" target changed to: ")
                                       + text.toStdWString());
    } catch (const std::exception& error) {
        fillValues();
        LibOrvidGui::showErrorMessage(this, QString::fromUtf8(error.what()),
                                      StyleSheetRegistry::instance().highResolutionStyleSheet());
        return;
    }
    const int channelId = LibUtils::narrow<int>(channel);
    if (fluorophore) {
        m_data_set->setFluorophoreId(channelId, text);
    } else {
        m_data_set->setTargetId(channelId, text);
    }
}

} // namespace Vostra::Gui
