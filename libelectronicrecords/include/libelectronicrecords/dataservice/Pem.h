#pragma once
// Reading of PEM text: the first "-----BEGIN <label>-----" ... "-----END <label>-----" block.

#include <map>
#include <stdexcept>
#include <string>

namespace Vostra::LibElectronicRecords::Impl {

// A PEM block that cannot be had or is of the wrong kind; the text says which.
class PemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PemBlock {
    std::string label;                          // for example "PUBLIC KEY"
    std::map<std::string, std::string> headers; // "Proc-Type", "DEK-Info" ... of old-style blocks
    std::string der;                            // the decoded body
};

// The first block of `text`. Throws PemError "PEM_Load: PEM object not available" when the
// text holds no complete block, std::runtime_error when its body is no Base64.
PemBlock readPemBlock(const std::string& text);

} // namespace Vostra::LibElectronicRecords::Impl
