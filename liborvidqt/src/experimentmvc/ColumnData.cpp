#include "liborvidqt/experimentmvc/ColumnData.h"

#include <utility>

namespace Vostra::LibOrvidQt::ExperimentMvc {

ColumnData::ColumnData(QString title, Getter getter, Setter setter, boost::optional<Delegates::Type> editorType,
                       EditablePredicate editablePredicate, CheckablePredicate checkablePredicate, bool isMainColumn)
    : title(std::move(title)), getter(std::move(getter)), setter(std::move(setter)), editorType(editorType),
      editablePredicate(std::move(editablePredicate)), checkablePredicate(std::move(checkablePredicate)),
      isMainColumn(isMainColumn)
{
}

ColumnData ColumnData::readOnly(QString title, Getter getter, bool isMainColumn)
{
    return ColumnData(std::move(title), std::move(getter), {}, boost::none, {}, {}, isMainColumn);
}

ColumnData&& ColumnData::withSortKey(Getter key) &&
{
    sortKey = std::move(key);
    return std::move(*this);
}

bool ColumnData::isEditable(const Data::Chamber& chamber, Population::Index key) const
{
    if (!setter) {
        return false;
    }
    if (!editablePredicate) {
        return true;
    }
    return editablePredicate(chamber, key) && !isCheckable();
}

bool ColumnData::isCheckable() const
{
    return setter && checkablePredicate && checkablePredicate();
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc
