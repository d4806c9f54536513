#pragma once
// The named quality values of one analysis run, per channel (keys such as "qc_focus").

#include <cstddef>
#include <map>
#include <string>

namespace Vostra::LibOrvid::Analysis {

class QualityCriteria {
public:
    using ChannelValues = std::map<std::wstring, double>;

    // Stores a value, replacing an existing one.
    void set(std::size_t channel, const std::wstring& key, double value);
    // The value stored for (channel, key); both must exist.
    double get(std::size_t channel, const std::wstring& key) const;
    const std::map<std::size_t, ChannelValues>& values() const { return m_values; }

private:
    std::map<std::size_t, ChannelValues> m_values;
};

} // namespace Vostra::LibOrvid::Analysis
