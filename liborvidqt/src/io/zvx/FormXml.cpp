#include "FormXml.h"

#include "liborvidqt/io/zvx/FormNumbers.h"

#include <boost/property_tree/xml_parser.hpp>

#include <cwchar>
#include <cwctype>
#include <sstream>

namespace Vostra::LibOrvidQt::IO {

namespace pt = boost::property_tree;

namespace {

// The XML parser descends once per nesting level; forms are a few levels deep, and a text
// nested deeper than this is refused before it can exhaust the stack.
constexpr int maximumXmlDepth = 256;

// The offset just past the first `end` at or after `from`, or the text's size when there is none.
std::size_t past(const std::wstring& xml, std::size_t from, const wchar_t* end)
{
    const auto found = xml.find(end, from);
    return found == std::wstring::npos ? xml.size() : found + std::wcslen(end);
}

// Past a document type declaration starting at `from`, skipped as the parser skips it: up to
// the first '>' outside brackets.
std::size_t pastDoctype(const std::wstring& xml, std::size_t from)
{
    int brackets = 0;
    for (std::size_t at = from; at < xml.size(); ++at) {
        if (xml[at] == L'[') {
            ++brackets;
        } else if (xml[at] == L']' && brackets > 0) {
            --brackets;
        } else if (xml[at] == L'>' && brackets == 0) {
            return at + 1;
        }
    }
    return xml.size();
}

// Past the tag whose name starts at `from`: up to the first '>' outside quoted attribute
// values. `selfClosing` tells whether the tag ends in "/>".
std::size_t pastTag(const std::wstring& xml, std::size_t from, bool& selfClosing)
{
    for (std::size_t at = from; at < xml.size(); ++at) {
        const wchar_t c = xml[at];
        if (c == L'"' || c == L'\'') {
            const auto close = xml.find(c, at + 1);
            if (close == std::wstring::npos) {
                break;
            }
            at = close;
        } else if (c == L'>') {
            selfClosing = xml[at - 1] == L'/';
            return at + 1;
        }
    }
    selfClosing = false;
    return xml.size();
}

bool startsWith(const std::wstring& xml, std::size_t at, const wchar_t* prefix)
{
    return xml.compare(at, std::wcslen(prefix), prefix) == 0;
}

// Counts the levels of elements as the parser meets them, one linear scan: comments, CDATA,
// processing instructions, declarations and quoted attribute values are skipped whole, so a
// "</" or "<" inside them counts nothing.
void refuseDeepNesting(const std::wstring& xml)
{
    int depth = 0;
    std::size_t at = xml.find(L'<');
    while (at < xml.size()) {
        const std::size_t next = at + 1;
        if (startsWith(xml, next, L"!--")) {
            at = past(xml, next + 3, L"-->");
        } else if (startsWith(xml, next, L"![CDATA[")) {
            at = past(xml, next + 8, L"]]>");
        } else if (startsWith(xml, next, L"!DOCTYPE") && next + 8 < xml.size() && std::iswspace(xml[next + 8])) {
            at = pastDoctype(xml, next + 9);
        } else if (startsWith(xml, next, L"!")) {
            at = past(xml, next + 1, L">");
        } else if (startsWith(xml, next, L"?")) {
            at = past(xml, next + 1, L"?>");
        } else if (startsWith(xml, next, L"/")) {
            --depth;
            at = past(xml, next + 1, L">");
        } else {
            bool selfClosing = false;
            at = pastTag(xml, next, selfClosing);
            if (!selfClosing && ++depth > maximumXmlDepth) {
                throw pt::xml_parser_error("elements nested too deeply", "", 0);
            }
        }
        at = xml.find(L'<', at);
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

std::uint32_t formVersion(const pt::wptree& attributes)
{
    return formStoul(attributes.get<std::wstring>(L"Version", L"1"));
}

} // namespace Vostra::LibOrvidQt::IO
