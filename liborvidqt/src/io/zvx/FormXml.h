#pragma once
// The property tree of a form's wide XML text.

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace Vostra::LibOrvidQt::IO {

// Parsed whole, white space and comments kept. Throws the parser's xml_parser_error for a
// syntax error, and for elements nested more deeply than any form is (the parser descends
// once per level, so such a text could exhaust the stack).
boost::property_tree::wptree parseFormXml(const std::wstring& xml);

} // namespace Vostra::LibOrvidQt::IO
