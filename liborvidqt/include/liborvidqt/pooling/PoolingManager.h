#pragma once

#include "liborvidqt/data/vocabulary/Index.h"
#include "libutils/Contract.h"

#include <boost/optional.hpp>
#include <boost/signals2/signal.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vostra::LibOrvidQt {

// The position of a pooling in the experiment's list; positions are dense.
using PoolingIndex = std::uint64_t;

// When two pooling keys stand for the same chamber: equal keys by default.
template <class Key> struct PoolingKeyEquality {
    static bool same(const Key& a, const Key& b) { return a == b; }
};

// Chamber indexes stand for the same chamber when their chamber numbers are equal, whatever
// their second parts.
template <> struct PoolingKeyEquality<LibOrvid::Index> {
    static bool same(const LibOrvid::Index& a, const LibOrvid::Index& b)
    {
        return a.chamberNumber() == b.chamberNumber();
    }
};

// The poolings of an experiment: groups of at least two chambers whose droplets are counted
// together, each a list of chamber keys in the order they were given.
template <class Key> class PoolingManager {
public:
    using Pooling = std::vector<Key>;
    using Poolings = std::vector<Pooling>;
    using ChangeSignal = boost::signals2::signal<void(PoolingIndex)>;

    PoolingManager() = default;
    virtual ~PoolingManager() = default;

    // Appends a pooling of `keys`, a chamber listed twice being held once. At least two
    // distinct chambers, none of them pooled yet (contract: check canPoolTogether first).
    virtual PoolingIndex createPooling(std::vector<Key> keys)
    {
        keys = withoutRepeats(std::move(keys));
        VEXOR_EXPECTS(canPoolDistinct(keys));
        m_poolings.push_back(std::move(keys));
        return m_poolings.size() - 1;
    }

    // Erases the pooling at `index` (below the pooling count: contract); later poolings move
    // down one place.
    virtual void removePooling(PoolingIndex index)
    {
        VEXOR_EXPECTS(index < m_poolings.size());
        VEXOR_EXPECTS(index <= static_cast<PoolingIndex>(std::numeric_limits<std::int32_t>::max()));
        m_poolings.erase(m_poolings.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // At least two distinct chambers, none of which already belongs to a pooling.
    bool canPoolTogether(std::vector<Key> keys) const { return canPoolDistinct(withoutRepeats(std::move(keys))); }

    // The position of the first pooling that holds the chamber; empty when it is not pooled.
    boost::optional<PoolingIndex> poolingGroupOf(const Key& key) const
    {
        for (std::size_t position = 0; position < m_poolings.size(); ++position) {
            if (holds(m_poolings[position], key)) {
                return PoolingIndex{position};
            }
        }
        return boost::none;
    }

    // Removes every key of that chamber from the pooling at `index` (contract: below the
    // count), keeping the order of the others.
    void removeKeyFromPooling(PoolingIndex index, const Key& key)
    {
        VEXOR_EXPECTS(index < m_poolings.size());
        auto& pooling = m_poolings[index];
        pooling.erase(std::remove_if(pooling.begin(), pooling.end(),
                                     [&key](const Key& other) { return PoolingKeyEquality<Key>::same(key, other); }),
                      pooling.end());
    }

    const Poolings& poolings() const { return m_poolings; }
    std::size_t poolingCount() const { return m_poolings.size(); }

    // Announces a pooling dissolved by the removal of one of its chambers.
    boost::signals2::connection connectPoolingChanged(const typename ChangeSignal::slot_type& slot)
    {
        return m_pooling_changed.connect(slot);
    }

    // The keys with every later key of an already listed chamber left out.
    static std::vector<Key> withoutRepeats(std::vector<Key> keys)
    {
        std::vector<Key> distinct;
        for (auto& key : keys) {
            if (!holds(distinct, key)) {
                distinct.push_back(std::move(key));
            }
        }
        return distinct;
    }

protected:
    // A copy takes the poolings and has a change signal of its own; an assigned manager keeps
    // its signal and the slots connected to it.
    PoolingManager(const PoolingManager& other) : m_poolings(other.m_poolings) {}
    PoolingManager& operator=(const PoolingManager& other)
    {
        m_poolings = other.m_poolings;
        return *this;
    }

    Poolings& mutablePoolings() { return m_poolings; }
    void notifyPoolingChanged(PoolingIndex index) { m_pooling_changed(index); }

private:
    static bool holds(const Pooling& pooling, const Key& key)
    {
        return std::any_of(pooling.begin(), pooling.end(),
                           [&key](const Key& other) { return PoolingKeyEquality<Key>::same(key, other); });
    }

    bool canPoolDistinct(const std::vector<Key>& keys) const
    {
        return keys.size() >= 2 &&
               std::none_of(keys.begin(), keys.end(), [this](const Key& key) { return poolingGroupOf(key); });
    }

    Poolings m_poolings;
    ChangeSignal m_pooling_changed;
};

} // namespace Vostra::LibOrvidQt
