#pragma once
// The property tree of a form's wide XML text.

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <string>

namespace Vostra::LibOrvidQt::IO {

// Parsed whole, white space and comments kept. Throws the parser's xml_parser_error for a
// syntax error, and for elements nested more deeply than any form is (the parser descends
// once per level, so such a text could exhaust the stack).
boost::property_tree::wptree parseFormXml(const std::wstring& xml);

// The Version attribute among a form element's attributes, read as every form reads it: an
// unsigned number by formStoul (so "01" and " 1" are 1, and a text without digits throws its
// invalid-argument error), 1 when there is none.
std::uint32_t formVersion(const boost::property_tree::wptree& attributes);

} // namespace Vostra::LibOrvidQt::IO
