#pragma once

namespace Vostra::LibResult::Functional {

// A function returning a copy of the data member `member` of its argument.
template <class S, class M> auto mem_var(M S::*member)
{
    return [member](const S& object) -> M { return object.*member; };
}

} // namespace Vostra::LibResult::Functional
