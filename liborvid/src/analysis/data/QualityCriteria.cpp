#include "liborvid/analysis/QualityCriteria.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvid::Analysis {

void QualityCriteria::set(std::size_t channel, const std::wstring& key, double value)
{
    m_values[channel][key] = value;
}

double QualityCriteria::get(std::size_t channel, const std::wstring& key) const
{
    const auto values = m_values.find(channel);
    VEXOR_EXPECTS(values != m_values.end());
    const auto found = values->second.find(key);
    VEXOR_EXPECTS(found != values->second.end());
    return found->second;
}

} // namespace Vostra::LibOrvid::Analysis
