#include "liborvidqt/experimentmvc/SortedIndex.h"

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/data/vocabulary/PositionOrder.h"

#include <QAbstractItemModel>
#include <QList>

#include <limits>

namespace Vostra::LibOrvidQt::ExperimentMvc {

namespace {

// Rows beyond the int range do not exist in any model.
int modelRow(std::uint64_t row)
{
    return row > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? -1 : static_cast<int>(row);
}

} // namespace

QString SortedIndex::toText() const
{
    QString text;
    if (m_parent_row) {
        text = QString::number(*m_parent_row + 1) + QLatin1Char('-');
    }
    return text + QString::number(m_row + 1);
}

QModelIndex SortedIndex::toModelIndex(const QAbstractItemModel* model) const
{
    if (model == nullptr) {
        return {};
    }
    QModelIndex parent;
    if (m_parent_row) {
        parent = model->index(modelRow(*m_parent_row), 0);
        if (!parent.isValid()) {
            return {};
        }
    }
    return model->index(modelRow(m_row), 0, parent);
}

bool SortedIndex::operator<(const SortedIndex& other) const
{
    return Detail::positionLess(m_row, m_parent_row, other.m_row, other.m_parent_row);
}

void registerPositionMetaTypes()
{
    qRegisterMetaType<SortedIndex>("LibOrvidQt::ExperimentMvc::SortedIndex");
    qRegisterMetaType<SortedIndex>("Vostra::LibOrvidQt::ExperimentMvc::SortedIndex");
    qRegisterMetaType<QList<SortedIndex>>("QList<LibOrvidQt::ExperimentMvc::SortedIndex>");
    qRegisterMetaType<LibOrvid::Index>("LibOrvid::Index");
    qRegisterMetaType<LibOrvid::Index>("Vostra::LibOrvid::Index");
    // Not "QList<LibOrvid::Index>": by-name calls tell that spelling apart from the
    // application's "QList<Vostra::LibOrvid::Index>", which a second name would merge with it.
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
