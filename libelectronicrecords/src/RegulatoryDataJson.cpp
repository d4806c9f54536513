/*
 * Converts regulatory records to JSON text and back. Writing builds the tree directly, while
 * reading goes through the two JsonReader specialisations, which the generic field functions use
 * for the nested objects. The key names therefore appear once for each direction and must be
 * changed together. The JSON holds UTF-8 strings, so texts are converted at the border to the wide
 * strings kept in memory.
 */
#include "libelectronicrecords/JsonFieldAccess.h"
#include "libelectronicrecords/RegulatoryData.h"
#include "libutils/BoundedJson.h"
#include "libutils/TextConversion.h"

#include <exception>

namespace Vostra::LibElectronicRecords {

template <> struct JsonReader<AuditTrailEntry> {
    static FieldResult<AuditTrailEntry> read(const nlohmann::json& value)
    {
        return getFields<std::int64_t, std::wstring, std::wstring>(value, "timestamp", "username", "message")
            .map([](auto fields) {
                // The bindings refer to the lambda's own copy of the tuple, so the strings can be
                // moved out of it.
                auto& [timestamp, username, message] = fields;
                return AuditTrailEntry(timestamp, std::move(username), std::move(message));
            });
    }
};

template <> struct JsonReader<Signature> {
    static FieldResult<Signature> read(const nlohmann::json& value)
    {
        return getFields<std::wstring, std::int64_t, std::wstring>(value, "name", "date", "purpose")
            .map([](auto fields) {
                auto& [name, date, purpose] = fields;
                return Signature{std::move(name), date, std::move(purpose)};
            });
    }
};

namespace {

using LibUtils::utf8ToWide;
using LibUtils::wideToUtf8;

tl::expected<RegulatoryData, GenericError> readRecords(const nlohmann::json& root)
{
    // A well-formed document with a missing or mistyped field yields Generic with the cause as
    // text, in contrast to the empty message for unreadable JSON in fromJson.
    const auto fieldError = [](std::wstring text) {
        return tl::unexpected(GenericError(ErrorCodes::Generic, std::move(text)));
    };
    // Two layers are involved: the outer result says whether reading worked, the inner optional
    // whether a signature exists. toJson leaves the key out for unsigned records, so its absence
    // is a normal case.
    auto signature = getOptionalField<Signature>(root, "signature");
    if (!signature) {
        return fieldError(std::move(signature.error()));
    }
    auto auditTrail = getField<std::vector<AuditTrailEntry>>(root, "audit_trail");
    if (!auditTrail) {
        return fieldError(std::move(auditTrail.error()));
    }
    // `*signature` strips the outer layer and passes on the optional, which may be empty.
    return RegulatoryData(std::move(*signature), std::move(*auditTrail));
}

} // namespace

std::wstring RegulatoryData::toJson() const
{
    auto entries = nlohmann::json::array();
    for (const auto& entry : m_audit_trail) {
        // Each inner pair starts with a string, so the library builds an object from the braces
        // and not an array of arrays.
        entries.push_back({{"timestamp", entry.timestamp},
                           {"username", wideToUtf8(entry.username)},
                           {"message", wideToUtf8(entry.message)}});
    }
    nlohmann::json root = nlohmann::json::object();
    // The key is written even for an empty trail, because readRecords reads it as a required
    // field.
    root["audit_trail"] = std::move(entries);
    if (m_signature) {
        root["signature"] = {{"name", wideToUtf8(m_signature->name)},
                             {"date", m_signature->date},
                             {"purpose", wideToUtf8(m_signature->purpose)}};
    }
    return utf8ToWide(root.dump());
}

tl::expected<RegulatoryData, GenericError> RegulatoryData::fromJson(const std::wstring& text)
{
    // The conversion to UTF-8 is inside the try as well, so an exception from it gives the same
    // InvalidRecordsJson as one from the parser.
    try {
        return readRecords(LibUtils::parseBoundedJson(wideToUtf8(text)));
    } catch (const std::exception&) {
        return tl::unexpected(GenericError(ErrorCodes::InvalidRecordsJson, std::wstring()));
    }
}

} // namespace Vostra::LibElectronicRecords
