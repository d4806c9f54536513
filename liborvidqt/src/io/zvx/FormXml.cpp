#include "FormXml.h"

#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace Vostra::LibOrvidQt::IO {

namespace pt = boost::property_tree;

namespace {

// The XML parser descends once per nesting level; forms are a few levels deep, and a text
// nested deeper than this is refused before it can exhaust the stack.
constexpr int maximumXmlDepth = 64;

void refuseDeepNesting(const std::wstring& xml)
{
    int depth = 0;
    // The next '>' at or after the current '<', found once per '>' so the scan stays linear.
    std::size_t close = 0;
    for (std::size_t at = 0; at + 1 < xml.size(); ++at) {
        if (xml[at] != L'<') {
            continue;
        }
        const wchar_t next = xml[at + 1];
        if (next == L'/') {
            --depth;
        } else if (next != L'?' && next != L'!') {
            if (close != std::wstring::npos && close <= at) {
                close = xml.find(L'>', at);
            }
            if (close == std::wstring::npos || xml[close - 1] != L'/') {
                ++depth;
            }
        }
        if (depth > maximumXmlDepth) {
            throw pt::xml_parser_error("elements nested too deeply", "", 0);
        }
    }
}

} // namespace

pt::wptree parseFormXml(const std::wstring& xml)
{
    refuseDeepNesting(xml);
    std::wistringstream stream(xml);
    pt::wptree tree;
    pt::read_xml(stream, tree);
    return tree;
}

} // namespace Vostra::LibOrvidQt::IO
