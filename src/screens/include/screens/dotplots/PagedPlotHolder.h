#pragma once
// The pages of a screen of one-channel plots (the 1-D page, the histogram page): the list of
// pages that the experiment keeps, each a channel and a view per cell, the page shown, and what
// the page navigation of the zoning panel does to them: a new page, a removed page (both
// audited before they change anything; a refused entry is shown and changes nothing) and
// another page shown, each stored back in the experiment.
//
// Page numbers from the page navigation are 1-based, page indexes here 0-based. An entry that
// names a channel the experiment lacks hides its cell's plot while its page is shown. The
// screen derives from QWidget first and from its holder second, and gives the holder what its
// plots do differently: how a view is read and set, whether an entry keeps a count scale, the
// bounds of a loaded entry without any, and where the experiment keeps the pages.

#include "screens/dotplots/DotplotPages.h"
#include "screens/dotplots/MultipleDotplotHolder.h"
#include "screens/zoning/ZoningWidget.h"

#include "visualization/dotplots/GuardedWork.h"

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"

#include <QList>
#include <QObject>
#include <QWidget>

#include <boost/optional.hpp>

#include <gsl/narrow>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::Gui {

// Writes `text` into the experiment's audit trail; a refusal shows the error pop-up over
// `parent` and returns false.
bool auditPlotPageChange(LibOrvidQt::Data::ExperimentDataSet& data_set, const std::wstring& text, QWidget* parent);

template <class Plot, class Page>
class PagedPlotHolder : public MultipleDotplotHolder<Plot> {
public:
    using Entry = typename Page::mapped_type;
    using PlotSets_t = std::vector<Page>;
    using Cell = typename MultipleDotplotHolder<Plot>::Cell;

    const PlotSets_t& pages() const { return m_pages; }
    int pageCount() const { return gsl::narrow<int>(m_pages.size()); }

    // Shows page `index` (0-based, within the pages): each plot takes its entry's view, channel
    // and scale. gsl::narrowing_error for a negative index.
    void showPage(int index)
    {
        const auto position = gsl::narrow<std::size_t>(index);
        VEXOR_EXPECTS(position < m_pages.size());
        const auto axes = m_data_set->axisParameters();
        for (const auto& [cell, shown] : this->plots()) {
            showEntry(cell, *shown, m_pages[position], axes);
        }
        m_shown = position;
    }

    // Keeps the plots' state in the page the navigation shows and stores the pages in the
    // experiment; nothing while the navigation shows no held page.
    void storeCurrentPage()
    {
        Visualization::Dotplots::guarded(m_owner, [&] {
            const int page = this->zoningWidget()->currentPlotPage();
            if (page < 1 || page > pageCount()) {
                return;
            }
            this->keepPlotStateInPage(m_pages, static_cast<std::size_t>(page - 1),
                                      [this](Plot& plot) { return stateOf(plot); });
            storePages();
        });
    }

protected:
    // `owner` is the screen: its class names the failures logged and the audit pop-ups open
    // over it. `audit_title` starts the page entries of the audit trail. The data set is not
    // owned.
    PagedPlotHolder(QWidget* owner, LibOrvidQt::Data::ExperimentDataSet* data_set, std::wstring audit_title)
        : m_owner(owner), m_data_set(data_set), m_audit_title(std::move(audit_title))
    {
        VEXOR_EXPECTS(owner != nullptr && data_set != nullptr);
    }

    LibOrvidQt::Data::ExperimentDataSet& dataSet() const { return *m_data_set; }

    // The page navigation of the zoning panel reaches the pages, and a plot's own change of
    // view keeps it in the page shown. After setupLayout.
    void connectPageNavigation()
    {
        auto* zoning = this->zoningWidget();
        QObject::connect(zoning, &ZoningWidget::setToDisplayChanged, m_owner,
                         [this](int set_index, int previous_index) { turnToPage(set_index, previous_index); });
        QObject::connect(zoning, &ZoningWidget::addSet, m_owner, [this] { addPage(); });
        QObject::connect(zoning, &ZoningWidget::removeCurrentSet, m_owner,
                         [this](int set_index, int current_index) { removePage(set_index, current_index); });
        for (const auto& [cell, shown] : this->plots()) {
            QObject::connect(shown, &Plot::plotSetShouldUpdate, m_owner, [this] { storeCurrentPage(); });
        }
    }

    // The zoning panel first, then each plot.
    void selectChambers(QList<LibOrvid::Index> indexes)
    {
        Visualization::Dotplots::guarded(
            m_owner, [&] { MultipleDotplotHolder<Plot>::onChamberSelectionChanged(std::move(indexes)); });
    }

    void updatePlotAxes(const QList<LibOrvidQt::AxisParameter>& parameters)
    {
        Visualization::Dotplots::guarded(m_owner, [&] {
            for (const auto& [cell, shown] : this->plots()) {
                shown->updateAxis(parameters);
            }
        });
    }

    // The plots take the experiment's channels in turn (without any channel they keep theirs),
    // then the axes; the pages stay.
    void takeChannelsInTurn(const QList<LibOrvidQt::AxisParameter>& parameters)
    {
        std::vector<std::size_t> current;
        for (const auto& [cell, shown] : this->plots()) {
            current.push_back(shown->yChannel());
        }
        const auto channels = reassignChannelsCyclically(current, m_data_set->channelIds());
        std::size_t position = 0;
        for (const auto& [cell, shown] : this->plots()) {
            shown->setChannel(channels[position++]);
        }
        for (const auto& [cell, shown] : this->plots()) {
            shown->updateAxis(parameters);
        }
    }

    // An empty list keeps the pages held (with none held, one page of the plots' channels);
    // entries without bounds get the ones loadedBounds gives, and the list is stored when any
    // did. Page 0 is shown.
    void loadPages(PlotSets_t sets)
    {
        Visualization::Dotplots::guarded(m_owner, [&] {
            static_cast<void>(gsl::narrow<int>(sets.size()));
            if (!sets.empty()) {
                m_pages = std::move(sets);
            } else if (m_pages.empty()) {
                m_pages.push_back(pageOfPlotChannels());
            }
            if (completeMissingBounds()) {
                storeCompletedPages();
            }
            showPage(0);
            this->zoningWidget()->numberOfPlotPagesChanged(pageCount(), 1);
        });
    }

    void addPage()
    {
        Visualization::Dotplots::guarded(m_owner, [&] {
            beforeAddingPage();
            if (!auditPageChange(L"new plot page added", this->zoningWidget()->currentPlotPage(), pageCount() + 1)) {
                return;
            }
            m_pages.push_back(newPage());
        });
    }

    void removePage(int set_index, int current_index)
    {
        Visualization::Dotplots::guarded(m_owner, [&] {
            const auto removed = this->pagePosition(set_index, m_pages.size());
            if (!auditPageChange(L"plot page removed", this->zoningWidget()->currentPlotPage(), pageCount() - 1)) {
                return;
            }
            m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(removed));
            showPage(current_index);
            // Stored at once: a save before the next page change must not write the removed page.
            storePages();
        });
    }

    void turnToPage(int set_index, int previous_index)
    {
        Visualization::Dotplots::guarded(m_owner, [&] {
            const auto previous = this->pagePosition(previous_index, m_pages.size());
            const auto next = this->pagePosition(set_index, m_pages.size());
            this->keepPlotStateInPage(m_pages, previous, [this](Plot& plot) { return stateOf(plot); });
            showPage(gsl::narrow<int>(next));
            storeCurrentPage();
        });
    }

    // The page shown before the plots took other chambers, zoom included; nothing while no
    // page is held.
    void showShownPageAgain()
    {
        if (m_shown < m_pages.size()) {
            showPage(static_cast<int>(m_shown));
        }
    }

    // The pages into the experiment. The data set refuses a list that names a channel the
    // experiment lacks; that is logged, the experiment keeps the sets it had and the pages show
    // all the same, that plot hidden.
    void storePages()
    {
        Visualization::Dotplots::guarded(m_owner, [this] { storeInExperiment(m_pages); });
    }

    // With no page held, the plots as they are become the first page.
    void holdShownPlotsAsFirstPage()
    {
        if (m_pages.empty()) {
            m_pages.push_back(pageOfPlotChannels());
            this->keepPlotStateInPage(m_pages, 0, [this](Plot& plot) { return stateOf(plot); });
        }
    }

private:
    // The view (x and y ends) a plot shows, and the view it takes from an entry.
    virtual LibOrvidQt::Data::PlotBounds viewOf(const Plot& plot) const = 0;
    virtual void setView(Plot& plot, const LibOrvidQt::Data::PlotBounds& view) = 0;
    // The plot's count scale into its entry, and the entry's into the plot: nothing for plots
    // without one.
    virtual void keepScale(Entry&, Plot&) const {}
    virtual void showScale(Plot&, const Entry&) {}
    // The bounds a loaded entry without any takes, from its channel's parameter (null when the
    // experiment lacks the channel); none leaves the entry without.
    virtual boost::optional<LibOrvidQt::Data::PlotBounds>
    loadedBounds(const LibOrvidQt::AxisParameter* channel) const = 0;
    // The experiment's own list of these pages.
    virtual void storeInExperiment(const PlotSets_t& pages) = 0;
    // Stores the pages after loading completed bounds.
    virtual void storeCompletedPages() { storePages(); }
    // Before a new page is audited.
    virtual void beforeAddingPage() {}

    // The cell's entry of `page` in its plot; the plot of a cell the page lacks, or whose
    // channel `axes` lacks, hidden.
    void showEntry(const Cell& cell, Plot& plot, const Page& page, const QList<LibOrvidQt::AxisParameter>& axes)
    {
        const auto entry = page.find(cell);
        const auto* channel = entry == page.end() ? nullptr : axisOfChannel(axes, entry->second.y_channel);
        if (channel == nullptr) {
            this->setCellHidden(cell, true);
            return;
        }
        const auto& set = entry->second;
        if (set.bounds) {
            setView(plot, *set.bounds);
        }
        plot.setChannel(set.y_channel);
        showScale(plot, set);
        plot.updateAxis(channelAxisParameters(set.bounds, *channel));
        this->setCellHidden(cell, false);
    }

    Entry channelAndViewOf(const Plot& plot) const
    {
        Entry entry;
        entry.y_channel = plot.yChannel();
        entry.bounds = viewOf(plot);
        return entry;
    }

    Entry stateOf(Plot& plot) const
    {
        Entry entry = channelAndViewOf(plot);
        keepScale(entry, plot);
        return entry;
    }

    // The plots' channels without bounds, which loading then completes.
    Page pageOfPlotChannels() const
    {
        Page page;
        for (const auto& [cell, shown] : this->plots()) {
            Entry entry;
            entry.y_channel = shown->yChannel();
            keepScale(entry, *shown);
            page.emplace(cell, entry);
        }
        return page;
    }

    // Each plot takes the next channel the first page leaves, from 0 to 65000 over the
    // channel's range; with every channel used, it keeps its channel and view.
    Page newPage() const
    {
        std::set<std::size_t> used;
        if (!m_pages.empty()) {
            for (const auto& [cell, entry] : m_pages.front()) {
                used.insert(entry.y_channel);
            }
        }
        const auto channels = m_data_set->channelIds();
        const auto axes = m_data_set->axisParameters();
        Page page;
        for (const auto& [cell, shown] : this->plots()) {
            const auto unused = std::find_if(channels.begin(), channels.end(),
                                             [&used](std::size_t channel) { return used.count(channel) == 0; });
            if (unused == channels.end()) {
                page.emplace(cell, channelAndViewOf(*shown));
                continue;
            }
            used.insert(*unused);
            Entry entry;
            entry.y_channel = *unused;
            const auto* axis = axisOfChannel(axes, *unused);
            entry.bounds = axis == nullptr ? LibOrvidQt::Data::PlotBounds(0.0, newPageScale, 0.0, newPageScale)
                                           : LibOrvidQt::Data::PlotBounds(0.0, newPageScale,
                                                                          static_cast<double>(axis->minimum),
                                                                          static_cast<double>(axis->maximum));
            page.emplace(cell, entry);
        }
        return page;
    }

    // Whether any entry without bounds took the ones loadedBounds gives.
    bool completeMissingBounds()
    {
        const auto axes = m_data_set->axisParameters();
        bool completed = false;
        for (auto& page : m_pages) {
            for (auto& [cell, entry] : page) {
                if (entry.bounds) {
                    continue;
                }
                const auto bounds = loadedBounds(axisOfChannel(axes, entry.y_channel));
                if (bounds) {
                    entry.bounds = bounds;
                    completed = true;
                }
            }
        }
        return completed;
    }

    // The page audit entry; a refusal brings the navigation, which counted the change already,
    // back to the pages held and returns false.
    bool auditPageChange(const std::wstring& action, int page, int total)
    {
        if (auditPlotPageChange(*m_data_set,
                                m_audit_title + L": " + action + L" on page " + std::to_wstring(page)
                                    + L", total of pages is now: " + std::to_wstring(total),
                                m_owner)) {
            return true;
        }
        this->zoningWidget()->numberOfPlotPagesChanged(pageCount(), static_cast<int>(m_shown) + 1);
        return false;
    }

    // The fluorescence range of a new page's entry.
    static constexpr double newPageScale = 65000.0;

    QWidget* m_owner;
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    std::wstring m_audit_title;
    PlotSets_t m_pages;
    std::size_t m_shown = 0;
};

} // namespace Vostra::Gui
