#pragma once
// An ascending range of indexes for counted loops: `for (int i : Range<int>(0, n))` walks
// 0, 1, ..., n - 1. The range itself is the loop's counter, so one range object is walked
// once: a second walk delivers nothing.

#include <stdexcept>
#include <type_traits>

namespace Vostra::LibUtils {

template <class T>
class Range {
    static_assert(std::is_integral_v<T>, "a range counts integral indexes");

public:
    class Iterator {
    public:
        // The end iterator when `range` is null.
        explicit Iterator(Range* range = nullptr) : m_range(range) {}

        // The range's next value; undefined on the end iterator.
        T operator*() const { return m_range->m_first; }

        // std::runtime_error "Increment a past-the-end iterator" on the end iterator.
        Iterator& operator++()
        {
            if (m_range == nullptr) {
                throw std::runtime_error("Increment a past-the-end iterator");
            }
            ++m_range->m_first;
            if (!(m_range->m_first < m_range->m_last)) {
                m_range = nullptr;
            }
            return *this;
        }

        // Equal when both walk the same range or both are end iterators.
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_range == b.m_range; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return !(a == b); }

    private:
        Range* m_range;
    };

    // std::runtime_error "Cannot count down " when last < first.
    Range(T first, T last) : m_first(first), m_last(last), m_descending(false)
    {
        if (last < first) {
            throw std::runtime_error("Cannot count down ");
        }
    }

    Iterator begin() { return Iterator(m_first < m_last ? this : nullptr); }
    Iterator end() { return Iterator(); }

private:
    // The next value to deliver, and one past the final one.
    T m_first;
    T m_last;
    // Only ascending ranges are built.
    bool m_descending;
};

} // namespace Vostra::LibUtils
