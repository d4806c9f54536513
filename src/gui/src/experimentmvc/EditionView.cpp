/*
 * The chamber table with the tools to move, pool and unpool the selected rows. The buttons made by
 * createToolsWidget lead to the click handlers, which read the selection through selectedRows and
 * then ask the model or the data set for the change. Moves remember the chambers behind the rows,
 * so that the same chambers can be selected again at their new places. Pooling may first copy the
 * first chamber's settings to the others, through the table's own setData and the data set.
 * checkPermissions switches editing and the tools together.
 */
#include "gui/experimentmvc/EditionView.h"

#include "gui/style/StyleSheetRegistry.h"
#include "libelectronicrecords/Services.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/style/Styles.h"
#include "liborvidqt/data/Channels.h"
#include "liborvidqt/dataset/ChamberContextEdit.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/DataFilterModel.h"
#include "liborvidqt/experimentmvc/DelegateType.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <set>
#include <string>

namespace Vostra::Gui::ExperimentMvc {

namespace {

using LibOrvid::Index;
using LibOrvidQt::ExperimentMvc::SortedIndex;
namespace EditorTypes = LibOrvidQt::ExperimentMvc::Delegates;

constexpr int toolsMargin = 10;

// One button of the tools grid. The text is only marked for translation here and is translated by
// tr() when the button is made; `size` is the picture's side in pixels.
struct ToolButton {
    int row;
    int column;
    const char* text;
    const char* objectName;
    const char* picture;
    int size;
};

constexpr ToolButton moveUpButton{0, 0, QT_TRANSLATE_NOOP("Vostra::Gui::ExperimentMvc::EditionView", "Move Up"),
                                  "EditViewMoveUpButton", ":/images/fleche-haut.png", 12};
constexpr ToolButton poolButton{0, 1, QT_TRANSLATE_NOOP("Vostra::Gui::ExperimentMvc::EditionView", "Pool"),
                                "EditViewPoolChambers", ":/images/pool_chambers.png", 26};
constexpr ToolButton addButton{0, 2, QT_TRANSLATE_NOOP("Vostra::Gui::ExperimentMvc::EditionView", "Add Chamber(s)"),
                               "EditViewAddChamberButton", ":/images/plus.png", 12};
constexpr ToolButton moveDownButton{1, 0, QT_TRANSLATE_NOOP("Vostra::Gui::ExperimentMvc::EditionView", "Move Down"),
                                    "EditViewMoveDownButton", ":/images/fleche-bas.png", 12};
constexpr ToolButton unpoolButton{1, 1, QT_TRANSLATE_NOOP("Vostra::Gui::ExperimentMvc::EditionView", "Unpool"),
                                  "EditViewUnpoolChambers", ":/images/unpool_chambers.png", 26};
constexpr ToolButton removeButton{1, 2,
                                  QT_TRANSLATE_NOOP("Vostra::Gui::ExperimentMvc::EditionView", "Remove Chamber(s)"),
                                  "EditViewRemoveChamberButton", ":/images/moins.png", 12};

void showError(QWidget* parent, const QString& message)
{
    LibOrvidGui::showErrorMessage(parent, message, StyleSheetRegistry::instance().highResolutionStyleSheet());
}

// The columns of the edit table that hold what pooling copies: the sample name, and per
// channel (in ascending channel order) the type, reference concentration and dilution.
struct SettingColumns {
    // Stays -1 when the table has no such column, which makes a write to it count as refused.
    int sampleName = -1;
    std::vector<int> types;
    std::vector<int> referenceConcentrations;
    std::vector<int> dilutions;
};

// The lists fill in column order, so types[2] is the third sample type column. With several free
// text columns the last one is taken as the sample name.
SettingColumns settingColumnsOf(const QAbstractItemModel& table)
{
    SettingColumns columns;
    for (int column = 0; column < table.columnCount(); ++column) {
        const QVariant editor = table.headerData(column, Qt::Horizontal, Qt::UserRole);
        if (!editor.isValid()) {
            continue;
        }
        switch (editor.value<EditorTypes::Type>()) {
        case EditorTypes::FreeText:
            columns.sampleName = column;
            break;
        case EditorTypes::SampleType:
            columns.types.push_back(column);
            break;
        case EditorTypes::ReferenceStockConcentration:
            columns.referenceConcentrations.push_back(column);
            break;
        case EditorTypes::DilutionFactor:
            columns.dilutions.push_back(column);
            break;
        default:
            break;
        }
    }
    return columns;
}

// The model's move slot `slot` ("moveRowUp" or "moveRowDown") with the row, when it has one.
void askModelToMove(QAbstractItemModel& table, const char* slot, const SortedIndex& row)
{
    const QByteArray signature = QByteArray(slot) + "(const LibOrvidQt::ExperimentMvc::SortedIndex)";
    if (table.metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature.constData()).constData()) >= 0) {
        // Called in the model's own thread, this runs the slot at once, so one row has moved
        // before the next is asked for.
        QMetaObject::invokeMethod(&table, slot, QGenericArgument("const LibOrvidQt::ExperimentMvc::SortedIndex", &row));
    }
}

// The identity a chamber would have with another context.
std::wstring fullIdWithContext(const LibOrvidQt::Data::Chamber& chamber, const std::wstring& context)
{
    // Chip "A1", chamber "B2" and context "x" give "A1-B2_x"; an empty context gives "A1-B2"
    // without the underscore.
    return chamber.chipId() + L"-" + chamber.chamberId() + (context.empty() ? L"" : L"_" + context);
}

} // namespace

// data_set must not be null, since its filter model is fetched for the base constructor.
EditionView::EditionView(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : ChamberDataTable(data_set->dataFilterModel(), parent), m_data_set(data_set)
{
    setObjectName(QStringLiteral("EditionView"));
}

// The widget is made without a parent, so the caller has to place it somewhere that owns it.
// m_tools points to the latest one, and that is the one checkPermissions enables or disables.
QWidget* EditionView::createToolsWidget()
{
    m_tools = new QWidget;
    auto* grid = new QGridLayout(m_tools);
    grid->setContentsMargins(toolsMargin, toolsMargin, toolsMargin, toolsMargin);
    grid->setSpacing(toolsMargin);
    for (int column = 0; column < 3; ++column) {
        grid->setColumnStretch(column, 1);
    }
    m_tools->setStyleSheet(QStringLiteral("QPushButton{text-align: left;}QPushButton:hover{font-weight: bold;}"
                                          "QPushButton:pressed{color: rgb(190, 190, 190); border: none;}"));
    const auto add = [this, grid](const ToolButton& spec) {
        auto* button = new QPushButton(tr(spec.text), m_tools);
        button->setObjectName(QLatin1String(spec.objectName));
        button->setFlat(true);
        button->setIcon(QIcon(QPixmap(QLatin1String(spec.picture))
                                  .scaled(spec.size, spec.size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        button->setIconSize(QSize(spec.size, spec.size));
        // The text turns bold under the pointer: keep room for it so that it is not cut.
        auto bold = button->font();
        bold.setBold(true);
        // Adds the difference between the bold and the normal text to the usual width: a hint of
        // 80 with texts of 56 and 50 gives 86.
        button->setMinimumWidth(button->sizeHint().width() + QFontMetrics(bold).horizontalAdvance(button->text())
                                - button->fontMetrics().horizontalAdvance(button->text()));
        grid->addWidget(button, spec.row, spec.column);
        return button;
    };
    connect(add(moveUpButton), &QPushButton::clicked, this, &EditionView::onClickedMoveUp);
    connect(add(poolButton), &QPushButton::clicked, this, &EditionView::onClickedPoolChambers);
    auto* addChambers = add(addButton);
    connect(addChambers, &QPushButton::clicked, this, &EditionView::addClicked);
    // Stays off in a regulated run even when checkPermissions enables the tools, because enabling
    // a parent does not enable a child that was disabled itself.
    addChambers->setEnabled(!LibElectronicRecords::isRegulatedRun());
    connect(add(moveDownButton), &QPushButton::clicked, this, &EditionView::onClickedMoveDown);
    connect(add(unpoolButton), &QPushButton::clicked, this, &EditionView::onClickedUnpoolChambers);
    connect(add(removeButton), &QPushButton::clicked, this, &EditionView::removeClicked);
    return m_tools;
}

void EditionView::checkPermissions()
{
    const bool mayAnalyse
        = m_data_set->experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment);
    setEditTriggers(mayAnalyse ? QAbstractItemView::DoubleClicked : QAbstractItemView::NoEditTriggers);
    // The tools do not exist until createToolsWidget has run, so a call before that sets the edit
    // triggers alone.
    if (m_tools != nullptr) {
        m_tools->setEnabled(mayAnalyse);
    }
}

// Reads the selection model directly and keeps the parent of a child row. The ascending order is
// what the move handlers build on.
QList<SortedIndex> EditionView::selectedRows() const
{
    QList<SortedIndex> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows(0)) {
        const QModelIndex parent = index.parent();
        rows.append(parent.isValid() ? SortedIndex(LibUtils::narrow<std::uint64_t>(index.row()),
                                                   LibUtils::narrow<std::uint64_t>(parent.row()))
                                     : SortedIndex(LibUtils::narrow<std::uint64_t>(index.row())));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void EditionView::onClickedMoveDown()
{
    const int rowCount = model()->rowCount();
    if (rowCount == 0) {
        return;
    }
    const auto rows = selectedRows();
    // The last row has no place below it, so a selection that includes it is not moved at all.
    if (rows.contains(SortedIndex(LibUtils::narrow<std::uint64_t>(rowCount - 1)))) {
        return;
    }
    LibUtils::log(L"move down clicked", LibUtils::Info);
    const auto chambers = firstChambersOf(rows);
    // Goes from the last row up, so that no selected row is pushed by another. With A and B in
    // rows 2 and 3 and C in row 4, moving 3 and then 2 gives C, A, B; the other order would move A
    // twice and leave B above it.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        askModelToMove(*model(), "moveRowDown", *row);
    }
    reselect(rows, chambers);
    announceSelectedRows();
}

void EditionView::onClickedMoveUp()
{
    if (model()->rowCount() == 0) {
        return;
    }
    const auto rows = selectedRows();
    if (rows.contains(SortedIndex(0))) {
        return;
    }
    LibUtils::log(L"move up clicked", LibUtils::Info);
    const auto chambers = firstChambersOf(rows);
    // Moving up needs the ascending order for the same reason: the upper row makes room before the
    // next one follows.
    for (const auto& row : rows) {
        askModelToMove(*model(), "moveRowUp", row);
    }
    reselect(rows, chambers);
    announceSelectedRows();
}

// Must be called before the moves, while the rows still name the old places. A row without
// chambers adds nothing, so the result can be shorter than `rows`.
std::vector<Index> EditionView::firstChambersOf(const QList<SortedIndex>& rows) const
{
    std::vector<Index> chambers;
    for (const auto& row : rows) {
        const auto ofRow = m_data_set->chambersOf({row});
        if (!ofRow.empty()) {
            chambers.push_back(ofRow.front());
        }
    }
    return chambers;
}

void EditionView::reselect(const QList<SortedIndex>& rows, const std::vector<Index>& chambers)
{
    // Rows and chambers are paired by position, which works only when each row had a chamber.
    if (static_cast<std::size_t>(rows.size()) != chambers.size()) {
        return;
    }
    QList<SortedIndex> moved;
    for (int i = 0; i < rows.size(); ++i) {
        const SortedIndex now = m_data_set->sortedIndexOf(chambers[static_cast<std::size_t>(i)]);
        // A pooling's row is where its first chamber's parent row now is.
        moved.append(!rows[i].parentRow() && now.parentRow() ? SortedIndex(*now.parentRow()) : now);
    }
    // Announced once, below.
    const QSignalBlocker quiet(this);
    // The blocker silences this view's signals, not those of the selection model, so the kept rows
    // are still brought up to date. The callers announce them through announceSelectedRows.
    setChamberSelection(moved);
}

// Compares the others with the first chamber. An empty list counts as the same, which also keeps
// front() from being called on it; so does a single chamber, having nothing to compare with.
bool EditionView::haveSameSettings(const std::vector<Index>& chambers) const
{
    if (chambers.empty()) {
        return true;
    }
    const auto& experiment = m_data_set->experiment();
    const auto& first = experiment.chamber(chambers.front());
    return std::all_of(chambers.begin() + 1, chambers.end(), [&](const Index& index) {
        const auto& other = experiment.chamber(index);
        return other.sampleName() == first.sampleName() && other.chamberContext() == first.chamberContext()
            && other.channelSamples() == first.channelSamples();
    });
}

void EditionView::onClickedPoolChambers()
{
    if (model()->rowCount() == 0) {
        return;
    }
    const auto rows = selectedRows();
    // Each chamber once, in row order: a pooling's row and its chamber's row may both be selected.
    std::vector<Index> chambers;
    for (const auto& chamber : m_data_set->chambersOf(rows)) {
        // Searched one by one instead of sorted, because the order decides which chamber is first
        // and gives its settings to the others.
        if (std::find(chambers.begin(), chambers.end(), chamber) == chambers.end()) {
            chambers.push_back(chamber);
        }
    }
    const bool sameSettings = haveSameSettings(chambers);
    if (!sameSettings) {
        const int answer = LibOrvidGui::askQuestion(
            this,
            tr("Some chambers selected for pooling share different settings (dilution,comment,type...). If you "
               "proceed they will all be set to the context of the first selected chamber."),
            false, tr("Proceed"), tr("Cancel"), LibOrvidGui::largeButtonStyleSheet(),
            QPixmap(QStringLiteral(":/images/Global_Help_1.png")));
        if (answer != QMessageBox::Yes) {
            return;
        }
    }
    // Checked before copyFirstSettings, so that no setting is changed for a pooling that would not
    // be allowed.
    if (!m_data_set->experiment().canPoolTogether(chambers)) {
        return;
    }
    if (!sameSettings && !copyFirstSettings(chambers)) {
        return;
    }
    try {
        m_data_set->createPooling(chambers);
    } catch (const std::exception& error) {
        showError(this, QString::fromUtf8(error.what()));
    }
}

// Gives the other chambers the first one's settings and returns false after showing a message when
// that fails. `chambers` must not be empty; the caller sees to that, as an empty list counts as
// having the same settings and skips this call.
bool EditionView::copyFirstSettings(const std::vector<Index>& chambers)
{
    const auto& experiment = m_data_set->experiment();
    const auto& first = experiment.chamber(chambers.front());
    const std::wstring context = first.chamberContext();
    // No two chambers may share an identity afterwards.
    std::set<std::wstring> identities;
    for (std::uint64_t number = 0; number < experiment.chamberCount(); ++number) {
        const Index index(number);
        const bool copied = std::find(chambers.begin() + 1, chambers.end(), index) != chambers.end();
        const auto& chamber = experiment.chamber(index);
        // Walks through the whole experiment before the first write, using the new context for the
        // chambers to be changed. insert() reports false for an identity already seen: if
        // "A1-B1_x" exists, chamber "A1-B1_y" cannot take the context "x".
        if (!identities.insert(copied ? fullIdWithContext(chamber, context) : chamber.fullId()).second) {
            showError(this, tr("The chambers cannot be pooled: with the context of the first chamber, chamber %1 "
                               "would have the identity of another chamber.")
                                .arg(QString::fromStdWString(chamber.fullId())));
            return false;
        }
    }

    // Held as values, so the edits below cannot alter what is being copied.
    const std::wstring sampleName = first.sampleName();
    const auto samples = first.channelSamples();
    const auto channels = experiment.channelIds();
    const SettingColumns columns = settingColumnsOf(*model());
    const auto refused = [this] {
        showError(this, tr("The chambers cannot be pooled: a setting of the first chamber could not be copied."));
        return false;
    };
    for (auto index = chambers.begin() + 1; index != chambers.end(); ++index) {
        // The table writes each edit's audit entry; a refused one leaves the cell as it was.
        const auto write = [&](int column, const QVariant& value) {
            // The row is looked up at each write, so the right chamber is still found if an
            // earlier edit moved it.
            const QModelIndex row = m_data_set->sortedIndexOf(*index).toModelIndex(model());
            return column >= 0 && row.isValid() && model()->setData(row.siblingAtColumn(column), value, Qt::EditRole);
        };
        // Fetches the chamber anew at each use, so a comparison sees what the previous writes
        // left. Settings that already match are not written.
        const auto chamber = [&]() -> const LibOrvidQt::Data::Chamber& { return experiment.chamber(*index); };
        if (chamber().sampleName() != sampleName && !write(columns.sampleName, QString::fromStdWString(sampleName))) {
            return refused();
        }
        for (std::size_t position = 0; position < channels.size(); ++position) {
            const auto wanted = samples.find(channels[position]);
            const auto& own = chamber().channelSamples();
            // The position in the channel list also selects the table column. A channel is skipped
            // when either chamber has no sample for it or there is no type column left: with four
            // type columns, a fifth channel is not copied.
            if (wanted == samples.end() || own.count(channels[position]) == 0 || position >= columns.types.size()) {
                continue;
            }
            const auto& target = wanted->second;
            // The table is given the type as its code text, looked up by the type's number.
            if (own.at(channels[position]).sampleType != target.sampleType
                && !write(columns.types[position],
                          QString::fromStdWString(LibOrvidQt::sampleTypeCodes().at(
                              LibUtils::narrow<std::size_t>(target.sampleType))))) {
                return refused();
            }
            // When the first chamber has no reference concentration, the other chamber keeps its
            // own.
            if (target.referenceConcentration
                && chamber().channelSamples().at(channels[position]).referenceConcentration != target.referenceConcentration
                && !write(columns.referenceConcentrations.at(position), *target.referenceConcentration)) {
                return refused();
            }
            if (chamber().channelSamples().at(channels[position]).dilution != target.dilution
                && !write(columns.dilutions.at(position), target.dilution)) {
                return refused();
            }
        }
        try {
            // The context goes through the data set, not a table column. It is part of the
            // identity, which is why duplicates were ruled out before any write.
            if (chamber().chamberContext() != context && !LibOrvidQt::Data::setChamberContext(*m_data_set, *index, context)) {
                return refused();
            }
        } catch (const std::exception& error) {
            showError(this, QString::fromUtf8(error.what()));
            return false;
        }
    }
    return true;
}

void EditionView::onClickedUnpoolChambers()
{
    if (model()->rowCount() == 0) {
        return;
    }
    const auto rows = selectedRows();
    // Works on exactly one top-level row; a row with a parent is a chamber inside a pooling and is
    // not accepted.
    if (rows.size() != 1 || rows.front().parentRow()) {
        return;
    }
    const auto chambers = m_data_set->chambersOf(rows);
    if (chambers.empty()) {
        return;
    }
    // The pooling is found through the row's first chamber. A chamber that belongs to none gives
    // no group, and nothing happens.
    const auto pooling = m_data_set->experiment().poolingGroupOf(chambers.front());
    if (!pooling) {
        return;
    }
    try {
        m_data_set->deletePooling(*pooling);
    } catch (const std::exception& error) {
        showError(this, QString::fromUtf8(error.what()));
    }
}

} // namespace Vostra::Gui::ExperimentMvc
