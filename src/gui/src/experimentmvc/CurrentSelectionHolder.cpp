/*
 * Keeps the selected rows as an ascending list without duplicates. Both setters replace the whole
 * list, reading it from model indexes, and finish with normalise, which establishes that order.
 */
#include "gui/experimentmvc/CurrentSelectionHolder.h"

#include <gsl/narrow>

#include <algorithm>
#include <cstdint>

namespace Vostra::Gui::ExperimentMvc {

using LibOrvidQt::ExperimentMvc::SortedIndex;

CurrentSelectionHolder::~CurrentSelectionHolder() = default;

void CurrentSelectionHolder::clearCurrentSelection()
{
    m_current_selection.clear();
}

void CurrentSelectionHolder::setCurrentSelection(const QItemSelection& selection)
{
    m_current_selection.clear();
    for (const QItemSelectionRange& range : selection) {
        // A range yields one index per cell, so a row selected over four columns is appended four
        // times and cut down to one entry by normalise. A child row also records its parent's row.
        for (const QModelIndex& index : range.indexes()) {
            const QModelIndex parent = index.parent();
            m_current_selection.append(parent.isValid()
                    ? SortedIndex(gsl::narrow<std::uint64_t>(index.row()), gsl::narrow<std::uint64_t>(parent.row()))
                    : SortedIndex(gsl::narrow<std::uint64_t>(index.row())));
        }
    }
    normalise();
}

void CurrentSelectionHolder::setCurrentSelectionFromRows(const QModelIndexList& rows)
{
    m_current_selection.clear();
    for (const QModelIndex& index : rows) {
        m_current_selection.append(SortedIndex(gsl::narrow<std::uint64_t>(index.row())));
    }
    normalise();
}

void CurrentSelectionHolder::normalise()
{
    // std::unique removes only neighbouring equals, so the sort has to come first.
    std::sort(m_current_selection.begin(), m_current_selection.end());
    m_current_selection.erase(std::unique(m_current_selection.begin(), m_current_selection.end()),
                              m_current_selection.end());
}

} // namespace Vostra::Gui::ExperimentMvc
