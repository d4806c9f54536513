#pragma once
// A stage that maps every droplet of its input stage to a new droplet, lazily.

#include "liborvidqt/pipeline/Model.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>

namespace Vostra::LibOrvidQt::DropletPipeline {

// `Input` is the input stage type; it offers `range()`, its `Iterator` and the `Reference`
// its iterators yield. The function takes that reference, so a droplet produced by a
// transformation upstream is moved on rather than copied.
template <class Input, class Output>
class TransformationModel : public Model {
public:
    using Function = std::function<Output(typename Input::Reference)>;
    using Reference = Output;

    // Yields a new output droplet per dereference; holds its own copy of the function.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Output;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Output;

        Iterator() = default;
        Iterator(typename Input::Iterator position, Function function)
            : m_position(std::move(position)), m_function(std::move(function))
        {
        }

        Output operator*() const { return m_function(*m_position); }
        Iterator& operator++()
        {
            ++m_position;
            return *this;
        }
        const typename Input::Iterator& base() const { return m_position; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_position == b.m_position; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return !(a == b); }

    private:
        typename Input::Iterator m_position;
        Function m_function;
    };

    explicit TransformationModel(Input& input) : m_input(input) {}
    ~TransformationModel() override = default;

    Input& input() const { return m_input; }
    // The function in force; an iterator keeps the one taken when its range was made.
    virtual Function transformation() const = 0;

    std::pair<Iterator, Iterator> range() const
    {
        auto [first, last] = m_input.range();
        auto function = transformation();
        return {Iterator(std::move(first), function), Iterator(std::move(last), function)};
    }

private:
    Input& m_input;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
