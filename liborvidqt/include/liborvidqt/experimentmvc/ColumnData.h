#pragma once
// One column of the experiment table: its title, how a row shows it, and, for an editable
// column, how an edit is written into the experiment.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/experimentmvc/DelegateType.h"
#include "liborvidqt/pooling/PoolingManager.h"
#include "liborvidqt/population/Population.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <cstddef>
#include <functional>
#include <limits>

namespace Vostra::LibOrvidQt::Data {
class Chamber;
class DropletData;
class Experiment;
} // namespace Vostra::LibOrvidQt::Data

namespace Vostra::LibOrvidQt::ExperimentMvc {

// A chamber row or a pooling row of the table.
using RowKey = boost::variant<LibOrvid::Index, PoolingIndex>;

// The key of a column that belongs to no channel and no population: all bits set.
constexpr Population::Index noColumnKey{std::numeric_limits<std::size_t>::max()};

class ColumnData {
public:
    // The key is the channel id of a channel column, the population index of a population
    // column, noColumnKey otherwise.
    using Getter = std::function<QVariant(const Data::DropletData&, Population::Index key, const RowKey& row)>;
    // Writes the value into one chamber; false, nothing changed, when it is refused.
    using Setter = std::function<bool(Data::Experiment&, Data::Chamber&, Population::Index key, const QVariant&)>;
    using EditablePredicate = std::function<bool(const Data::Chamber&, Population::Index key)>;
    using CheckablePredicate = std::function<bool()>;

    ColumnData(QString title, Getter getter, Setter setter, boost::optional<Delegates::Type> editorType,
               EditablePredicate editablePredicate, CheckablePredicate checkablePredicate, bool isMainColumn);

    // A column without setter, editor type or predicates.
    static ColumnData readOnly(QString title, Getter getter, bool isMainColumn = false);

    // The value the table sorts by when it is not the shown one (numbers shown as texts);
    // without it the getter's value is used.
    ColumnData&& withSortKey(Getter sortKey) &&;

    bool isEditable(const Data::Chamber& chamber, Population::Index key) const;
    bool isCheckable() const;

    QString title;
    Getter getter;
    Setter setter;
    boost::optional<Delegates::Type> editorType;
    EditablePredicate editablePredicate;
    CheckablePredicate checkablePredicate;
    bool isMainColumn = false;
    Getter sortKey;
};

// A getter over a visitor type built from the data set and the key, with one answer for a
// chamber row and one for a pooling row.
template <class Visitor> ColumnData::Getter makeVisitorLambda()
{
    return [](const Data::DropletData& dataSet, Population::Index key, const RowKey& row) -> QVariant {
        const Visitor visitor(dataSet, key);
        return boost::apply_visitor(visitor, row);
    };
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
