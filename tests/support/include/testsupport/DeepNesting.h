#pragma once
// Hostile texts that nest far deeper than any real input, for the readers' depth bounds: JSON
// arrays around one leaf, and XML elements each followed by a node that holds "</" or "<"
// where a naive count of tags would take it for a tag.

#include <cstddef>
#include <string>

namespace Vostra::TestSupport {

// `levels` arrays around `leaf`: "[[[0]]]" for three levels.
inline std::string deepJsonArray(std::size_t levels, const std::string& leaf = "0")
{
    return std::string(levels, '[') + leaf + std::string(levels, ']');
}

// What follows each opening tag of deepXmlElements.
enum class XmlDisguise { None, Comment, Cdata, Attribute, ProcessingInstruction };

// `levels` elements <e> nested inside `root`'s opening tag, each followed by a node of the
// disguise holding a closing tag, closed again in order.
inline std::string deepXmlElements(const std::string& root, std::size_t levels, XmlDisguise disguise)
{
    std::string open;
    switch (disguise) {
    case XmlDisguise::None:
        open = "<e>";
        break;
    case XmlDisguise::Comment:
        open = "<e><!--</e>-->";
        break;
    case XmlDisguise::Cdata:
        open = "<e><![CDATA[</e>]]>";
        break;
    case XmlDisguise::Attribute:
        open = "<e a=\"</e>\" b='/>'>";
        break;
    case XmlDisguise::ProcessingInstruction:
        open = "<e><?p </e>?>";
        break;
    }
    std::string xml = "<" + root + ">";
    xml.reserve(levels * (open.size() + 4) + 2 * root.size() + 5);
    for (std::size_t level = 0; level < levels; ++level) {
        xml += open;
    }
    for (std::size_t level = 0; level < levels; ++level) {
        xml += "</e>";
    }
    return xml + "</" + root + ">";
}

} // namespace Vostra::TestSupport
