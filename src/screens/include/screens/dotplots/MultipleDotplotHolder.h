#pragma once
// The plots of a dot-plot screen, keyed by their cell in the screen's grid: (0,0), (0,1) and
// (1,0), with the zoning panel in cell (1,1) on the screens that have one. The plots are child
// widgets of the screen; the map does not own them. A screen derives from QWidget first and
// from its holder second.
//
// The holder also keeps the page bookkeeping that the paged screens share: which cells the
// shown page hides (an entry missing, or naming a channel the experiment lacks), page numbers
// of the page navigation (1-based) as indexes into a screen's page list (0-based), and the
// shown plots' state kept in a page's entries.

#include "screens/zoning/ZoningWidget.h"

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/display/DotClasses.h"
#include "libutils/Contract.h"

#include <QGridLayout>
#include <QList>
#include <QObject>
#include <QWidget>

#include <gsl/narrow>

#include <cstddef>
#include <map>
#include <set>

namespace Vostra::Gui {

template <class T>
class MultipleDotplotHolder {
public:
    using Cell = LibOrvidQt::Data::PlotPosition;
    using PlotMap = std::map<Cell, T*, LibOrvidQt::Data::DummyPointCompare>;

    MultipleDotplotHolder() = default;
    MultipleDotplotHolder(const MultipleDotplotHolder&) = delete;
    MultipleDotplotHolder& operator=(const MultipleDotplotHolder&) = delete;
    virtual ~MultipleDotplotHolder() = default;

    // Gives the plots their channels for the experiment's new channel list.
    virtual void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters) = 0;

    // Enters the plot under its cell and returns it; a cell entered twice is a contract violation.
    T* addPlot(Cell cell, T* plot)
    {
        VEXOR_EXPECTS(plot != nullptr);
        const bool inserted = m_plots.emplace(cell, plot).second;
        VEXOR_EXPECTS(inserted);
        return plot;
    }

    // The plot of a cell that is in the map (contract).
    T* plot(Cell cell) const
    {
        const auto found = m_plots.find(cell);
        VEXOR_EXPECTS(found != m_plots.end());
        return found->second;
    }

    const PlotMap& plots() const { return m_plots; }
    // Whether the shown page hides the cell's plot.
    bool isCellHidden(const Cell& cell) const { return m_hidden.count(cell) != 0; }
    // Null on a screen without a zoning panel.
    ZoningWidget* zoningWidget() const { return m_zoning; }

    // The grid of the screen, set on `owner`: the zoning panel in row 1, column 1, each plot in
    // the row and column of its cell; the plots' hovering reaches the panel's rosace and the
    // panel's strategy switch reaches the plots. gsl::narrowing_error for a cell past int.
    void setupLayout(QWidget* owner, ZoningWidget* zoning)
    {
        VEXOR_EXPECTS(owner != nullptr && zoning != nullptr);
        m_zoning = zoning;
        auto* grid = new QGridLayout;
        grid->setContentsMargins(20, 20, 20, 20);
        grid->setSpacing(30);
        grid->addWidget(zoning, 1, 1);
        for (const auto& [cell, plot] : m_plots) {
            grid->addWidget(plot, gsl::narrow<int>(cell[0]), gsl::narrow<int>(cell[1]));
        }
        for (const auto& [cell, plot] : m_plots) {
            // A 2-D plot reports two channels; the rosace takes the first, the x channel.
            QObject::connect(plot, &T::enteredPlot, zoning, &ZoningWidget::updateRosaceImageOneChannel);
            QObject::connect(plot, &T::leavedPlot, zoning, &ZoningWidget::resetRosaceImage);
            QObject::connect(zoning, &ZoningWidget::zoningSwitched, plot, &T::onZoningSwitched);
        }
        owner->setLayout(grid);
    }

    // Every plot takes the colour mode, in cell order, and asks for its redraw.
    void setColorMode(LibOrvidQt::ColorMode mode)
    {
        for (const auto& [cell, plot] : m_plots) {
            plot->setColorMode(mode);
        }
    }

    // The zoning panel first, when there is one, then each plot in cell order.
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
    {
        if (m_zoning != nullptr) {
            m_zoning->onChamberSelectionChanged(indexes);
        }
        for (const auto& [cell, plot] : m_plots) {
            plot->onChamberSelectionChanged(indexes);
        }
    }

protected:
    // Hides or shows the plot of a cell that is in the map (contract); a hidden plot keeps its
    // channels, and its page entry is left as it is.
    void setCellHidden(const Cell& cell, bool hidden)
    {
        if (hidden) {
            m_hidden.insert(cell);
        } else {
            m_hidden.erase(cell);
        }
        plot(cell)->setVisible(!hidden);
    }

    // A 1-based page number as an index into `page_count` pages: gsl::narrowing_error when
    // negative, a contract violation for 0 or past the pages.
    static std::size_t pagePosition(int number, std::size_t page_count)
    {
        const auto position = gsl::narrow<std::size_t>(number);
        VEXOR_EXPECTS(position >= 1 && position <= page_count);
        return position - 1;
    }

    // Every shown plot's state, as `entry_of(plot)` gives it, into its entry of pages[index]
    // (0-based, within the pages: contract). Hidden cells and cells the page lacks keep their
    // entries.
    template <class Pages, class EntryOf>
    void keepPlotStateInPage(Pages& pages, std::size_t index, EntryOf entry_of) const
    {
        VEXOR_EXPECTS(index < pages.size());
        auto& page = pages[index];
        for (const auto& [cell, shown] : m_plots) {
            const auto entry = page.find(cell);
            if (entry != page.end() && !isCellHidden(cell)) {
                entry->second = entry_of(*shown);
            }
        }
    }

private:
    PlotMap m_plots;
    ZoningWidget* m_zoning = nullptr;
    std::set<Cell, LibOrvidQt::Data::DummyPointCompare> m_hidden;
};

} // namespace Vostra::Gui
