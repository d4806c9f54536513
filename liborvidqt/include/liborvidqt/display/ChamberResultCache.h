#pragma once
// What a plot computed of each chamber's processed droplets (its point series), kept with the
// very buffer it was computed of, so that a redraw over the same buffers and the same recipe
// (channels, classes, matrix) computes nothing again, and a pipeline change computes each
// changed chamber once. Pixel positions never enter it: a zoom or resize reuses it whole.

#include "liborvidqt/display/OrderedTasks.h"
#include "liborvidqt/pipeline/BufferModel.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt {

// Recipe: a value with ==, all that the computation depends on besides the buffer. Value:
// cheap to copy (implicitly shared vectors). Used on one thread; the computations run on the
// pool.
template <class Recipe, class Value> class ChamberResultCache {
public:
    // The value of every listed chamber (positions in `buffers`, each below its size), in list
    // order: kept ones where the chamber's buffer and the recipe are those they were computed
    // of, the others computed by compute(buffer) on Qt's global pool, one task per chamber.
    // An exception of a computation is rethrown (the first in list order) and keeps nothing
    // of this call.
    template <class Compute>
    std::vector<Value> values(const DropletPipeline::AggregatorModel& buffers, const std::vector<std::size_t>& chambers,
                              const Recipe& recipe, const Compute& compute)
    {
        if (!m_recipe || !(*m_recipe == recipe)) {
            m_kept.clear();
            m_recipe = std::make_unique<Recipe>(recipe);
        }
        std::vector<std::shared_ptr<const DropletPipeline::SimpleModelBuffer>> shared;
        std::vector<std::size_t> missing;
        shared.reserve(chambers.size());
        for (std::size_t i = 0; i < chambers.size(); ++i) {
            shared.push_back(buffers.sharedBuffer(chambers[i]));
            const auto kept = m_kept.find(chambers[i]);
            if (kept == m_kept.end() || kept->second.buffer.lock() != shared.back()) {
                missing.push_back(i);
            }
        }
        auto computed = resultsInPositionOrder(missing.size(), [&](std::size_t k) {
            return compute(*shared[missing[k]]);
        });
        m_computed_count += missing.size();
        for (std::size_t k = 0; k < missing.size(); ++k) {
            m_kept[chambers[missing[k]]] = Kept{shared[missing[k]], std::move(computed[k])};
        }
        std::vector<Value> ordered;
        ordered.reserve(chambers.size());
        for (const auto chamber : chambers) {
            ordered.push_back(m_kept.at(chamber).value);
        }
        return ordered;
    }

    // Chambers computed since construction.
    std::size_t computedCount() const { return m_computed_count; }
    void clear()
    {
        m_kept.clear();
        m_recipe.reset();
    }

private:
    struct Kept {
        // Weak: the cache must not keep a replaced buffer's droplets alive.
        std::weak_ptr<const DropletPipeline::SimpleModelBuffer> buffer;
        Value value;
    };
    std::unique_ptr<Recipe> m_recipe;
    std::map<std::size_t, Kept> m_kept;
    std::size_t m_computed_count = 0;
};

} // namespace Vostra::LibOrvidQt
