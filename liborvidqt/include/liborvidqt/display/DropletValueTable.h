#pragma once
// Every droplet's values in all its channels as a compact table (16 bits a value, a row per
// droplet in pipeline order, the values in ascending channel order), kept while the chambers'
// buffers stay: the compensation preview computes its points from the table instead of
// reading the droplets again, records many times larger. A chamber whose droplets do not all
// have the same channels, or hold a value above 65535, is not tabled. Per-chamber work runs on
// Qt's global pool; the buffers are kept and reused.

#include "liborvidqt/pipeline/BufferModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt {

class DropletValueTable {
public:
    using Buffer = DropletPipeline::SimpleModelBuffer;
    using Chambers = std::vector<std::shared_ptr<const Buffer>>;

    // Tables the chambers, unless they are those of the kept table. Returns whether it did.
    bool table(const Chambers& chambers);

    std::size_t chamberCount() const { return m_chambers.size(); }
    // Chamber c's channels (ascending), the same for all its droplets; c below chamberCount().
    const std::vector<std::size_t>& channels(std::size_t c) const;
    // Chamber c's rows, channels(c).size() values each; null when the chamber is not tabled.
    const std::uint16_t* rows(std::size_t c) const;

private:
    struct Chamber {
        std::weak_ptr<const Buffer> buffer;
        bool tabled = false;
        std::vector<std::size_t> channels;
        std::vector<std::uint16_t> rows;
    };
    std::vector<Chamber> m_chambers;
};

} // namespace Vostra::LibOrvidQt
