#pragma once
// The holder of a screen of 2-D plots: besides the plots by cell, the screen's copy of the
// experiment's 2-D plot sets, in pages of one entry per cell (channels and axis bounds), and
// the page operations. Page numbers from the page navigation are 1-based, page indexes here
// 0-based. A page whose entry for a cell is missing, or names a channel the experiment lacks,
// hides that cell's plot while it is shown: no plot ever shows a missing channel.

#include "screens/dotplots/DotplotPages.h"
#include "screens/dotplots/MultipleDotplotHolder.h"

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotNavigator.h"

#include <gsl/narrow>

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

namespace Vostra::Gui {

template <class T>
class Dotplot2DBasedWidget : public MultipleDotplotHolder<T> {
public:
    using Cell = typename MultipleDotplotHolder<T>::Cell;
    using PlotSets_t = std::vector<LibOrvidQt::Data::Dotplot2DPage>;

    // The data set is not owned; the page list starts empty.
    explicit Dotplot2DBasedWidget(LibOrvidQt::Data::ExperimentDataSet* data_set) : m_data_set(data_set)
    {
        VEXOR_EXPECTS(data_set != nullptr);
    }

    // Takes a new page list: an empty one keeps the pages held (or, with none held yet, makes
    // one page from the plots). Entries without bounds get their channels' value ranges, and
    // the list is stored in the experiment when any did; page 0 is shown and the zoning panel
    // told the page count.
    virtual void loadNewPlotSets(PlotSets_t sets)
    {
        if (!sets.empty()) {
            m_pages = std::move(sets);
        } else if (m_pages.empty()) {
            m_pages.push_back(pageFromPlots());
        }
        if (completeMissingBounds(m_pages, m_data_set->axisParameters())) {
            storePagesInExperiment();
        }
        showPage(0);
        if (auto* zoning = this->zoningWidget()) {
            zoning->numberOfPlotPagesChanged(pageCount(), 1);
        }
    }

    // Shows page `index` (0-based) in the plots: each plot takes its entry's bounds, channels
    // and axes. gsl::narrowing_error for a negative index; past the pages, a contract violation.
    void showPage(int index)
    {
        const auto position = gsl::narrow<std::size_t>(index);
        VEXOR_EXPECTS(position < m_pages.size());
        const auto& page = m_pages[position];
        const auto axes = m_data_set->axisParameters();
        for (const auto& [cell, plot] : this->plots()) {
            const auto entry = page.find(cell);
            const auto parameters =
                entry == page.end() ? boost::none : entryAxisParameters(entry->second, axes);
            if (!parameters) {
                this->setCellHidden(cell, true);
                continue;
            }
            if (const auto& bounds = entry->second.bounds) {
                plot->navigator()->setCurrentBounds({bounds->x_min, bounds->x_max, bounds->y_min, bounds->y_max});
            }
            plot->setChannels(entry->second.x_channel, entry->second.y_channel);
            plot->updateAxis(*parameters);
            // The scales now, not at the next replot: a hidden or busy plot reports the page's
            // bounds as its view.
            plot->updateAxes();
            this->setCellHidden(cell, false);
        }
        m_shown = position;
    }

    // Keeps the plots' state in page `previous_index`, then shows page `set_index` (both
    // 1-based, within the pages).
    void setToDisplay(int set_index, int previous_index)
    {
        const auto previous = this->pagePosition(previous_index, m_pages.size());
        const auto next = this->pagePosition(set_index, m_pages.size());
        keepPlotStateInPage(previous);
        showPage(gsl::narrow<int>(next));
    }

    // Appends a page made of the plots' current state.
    void addPageFromPlots() { m_pages.push_back(pageFromPlots()); }

    // Removes page `removed_index` (1-based, within the pages); the later pages move down.
    void removePage(int removed_index)
    {
        const auto removed = this->pagePosition(removed_index, m_pages.size());
        m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(removed));
        if (m_shown >= m_pages.size() && m_shown > 0) {
            m_shown = m_pages.size() - 1;
        }
    }

    // Every shown plot's visible bounds and channels into its entry of page `index` (0-based).
    void keepPlotStateInPage(std::size_t index)
    {
        MultipleDotplotHolder<T>::keepPlotStateInPage(m_pages, index, &entryOf);
    }

    // The page list as the experiment's 2-D plot sets; the other lists stay.
    void storePagesInExperiment() { m_data_set->setPlotSets(boost::none, boost::none, m_pages); }

    const PlotSets_t& pages() const { return m_pages; }
    int pageCount() const { return gsl::narrow<int>(m_pages.size()); }
    // The page last shown, 0-based.
    std::size_t shownPageIndex() const { return m_shown; }

protected:
    LibOrvidQt::Data::ExperimentDataSet* dataSet() const { return m_data_set; }

private:

    static LibOrvidQt::Data::Dotplot2DSet entryOf(const T& plot)
    {
        const auto view = plot.navigator()->axesBounds();
        LibOrvidQt::Data::Dotplot2DSet entry;
        entry.bounds = LibOrvidQt::Data::PlotBounds(view.xMin, view.xMax, view.yMin, view.yMax);
        entry.x_channel = plot.xChannel();
        entry.y_channel = plot.yChannel();
        return entry;
    }

    // The shown plots as they stand; a hidden plot's cell keeps the shown page's entry.
    LibOrvidQt::Data::Dotplot2DPage pageFromPlots() const
    {
        LibOrvidQt::Data::Dotplot2DPage page;
        for (const auto& [cell, plot] : this->plots()) {
            if (!this->isCellHidden(cell)) {
                page.emplace(cell, entryOf(*plot));
            } else if (m_shown < m_pages.size()) {
                const auto entry = m_pages[m_shown].find(cell);
                if (entry != m_pages[m_shown].end()) {
                    page.emplace(cell, entry->second);
                }
            }
        }
        return page;
    }

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    PlotSets_t m_pages;
    std::size_t m_shown = 0;
};

} // namespace Vostra::Gui
