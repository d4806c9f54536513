#include "HuffmanCodeLengths.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <numeric>

namespace Vostra::LibUtils {

namespace {

// One entry of a package-merge list: a symbol of its own, or a package of two entries of the
// list below.
struct Entry {
    std::uint64_t weight;
    bool symbol;
};

// The symbols that occur, least frequent first.
std::vector<std::size_t> occurringSymbols(const std::uint32_t* frequencies, std::size_t symbolCount)
{
    std::vector<std::size_t> symbols;
    for (std::size_t s = 0; s < symbolCount; ++s) {
        if (frequencies[s] != 0) {
            symbols.push_back(s);
        }
    }
    std::stable_sort(symbols.begin(), symbols.end(),
                     [frequencies](std::size_t a, std::size_t b) { return frequencies[a] < frequencies[b]; });
    return symbols;
}

// The next list into `merged`: the symbols merged with the packages of neighbouring pairs of
// `below`, by weight, symbols first among equals; only the first `keep` entries can ever be
// chosen. The size of the list.
std::size_t mergePackages(const Entry* symbols, std::size_t symbolCount, const Entry* below, std::size_t belowCount,
                          std::size_t keep, Entry* merged)
{
    std::size_t size = 0;
    std::size_t s = 0;
    std::size_t p = 0;
    while (size < keep && (s < symbolCount || p + 1 < belowCount)) {
        const bool packageLeft = p + 1 < belowCount;
        const std::uint64_t packageWeight = packageLeft ? below[p].weight + below[p + 1].weight : 0;
        if (s < symbolCount && (!packageLeft || symbols[s].weight <= packageWeight)) {
            merged[size++] = symbols[s++];
        } else {
            merged[size++] = {packageWeight, false};
            p += 2;
        }
    }
    return size;
}

} // namespace

std::vector<std::uint8_t> limitedCodeLengths(const std::uint32_t* frequencies, std::size_t symbolCount,
                                             unsigned maxLength)
{
    std::vector<std::uint8_t> lengths(symbolCount, 0);
    const std::vector<std::size_t> symbols = occurringSymbols(frequencies, symbolCount);
    const std::size_t n = symbols.size();
    VEXOR_EXPECTS(maxLength >= 1 && maxLength < 32 && n <= (std::size_t{1} << maxLength));
    if (n == 0) {
        return lengths;
    }
    if (n == 1) {
        VEXOR_EXPECTS(symbolCount >= 2);
        lengths[symbols[0]] = 1;
        lengths[symbols[0] == 0 ? 1 : 0] = 1;
        return lengths;
    }
    // Row l of the lists: the codes that can be l + 1 bits deep; a code is 2n - 2 entries of
    // the top row. Row 0 holds the symbols alone.
    const std::size_t chosenAtTop = 2 * n - 2;
    std::vector<Entry> lists(maxLength * chosenAtTop);
    std::vector<std::size_t> listSizes(maxLength);
    for (std::size_t i = 0; i < n; ++i) {
        lists[i] = {frequencies[symbols[i]], true};
    }
    listSizes[0] = n;
    for (unsigned level = 1; level < maxLength; ++level) {
        listSizes[level] = mergePackages(lists.data(), n, &lists[(level - 1) * chosenAtTop], listSizes[level - 1],
                                         chosenAtTop, &lists[level * chosenAtTop]);
    }
    // Every symbol chosen in a list is one bit deeper; the chosen symbols of a list are its
    // least frequent ones, and its chosen packages are made of the first entries below.
    std::size_t chosen = chosenAtTop;
    for (unsigned level = maxLength; level-- > 0;) {
        const Entry* list = &lists[level * chosenAtTop];
        const std::size_t chosenSymbols = static_cast<std::size_t>(
            std::count_if(list, list + chosen, [](const Entry& e) { return e.symbol; }));
        for (std::size_t i = 0; i < chosenSymbols; ++i) {
            ++lengths[symbols[i]];
        }
        chosen = 2 * (chosen - chosenSymbols);
    }
    return lengths;
}

} // namespace Vostra::LibUtils
