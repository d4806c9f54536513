/*
 * Finds the first PEM block in a text and splits it into its label, header lines and decoded
 * bytes, throwing PemError when the begin mark or the matching end mark is absent. Text before and
 * after the block is ignored.
 */
#include "libelectronicrecords/dataservice/Pem.h"

#include "libelectronicrecords/dataservice/Base64.h"

#include <sstream>

namespace Vostra::LibElectronicRecords::Impl {
namespace {

const std::string beginMark = "-----BEGIN ";
const std::string endMark = "-----END ";
const std::string dashes = "-----";

[[noreturn]] void notAvailable()
{
    throw PemError("PEM_Load: PEM object not available");
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

PemBlock readPemBlock(const std::string& text)
{
    const auto begin = text.find(beginMark);
    if (begin == std::string::npos) {
        notAvailable();
    }
    // A first line of -----BEGIN RSA PUBLIC KEY----- gives the label RSA PUBLIC KEY, which the end
    // mark then has to repeat.
    const auto labelStart = begin + beginMark.size();
    const auto labelEnd = text.find(dashes, labelStart);
    if (labelEnd == std::string::npos) {
        notAvailable();
    }
    PemBlock block;
    block.label = text.substr(labelStart, labelEnd - labelStart);
    const auto bodyStart = labelEnd + dashes.size();
    const auto end = text.find(endMark + block.label + dashes, bodyStart);
    if (end == std::string::npos) {
        notAvailable();
    }

    std::istringstream lines(text.substr(bodyStart, end - bodyStart));
    std::string line;
    std::string base64;
    while (std::getline(lines, line)) {
        // Also drops the carriage return that getline leaves on text with CRLF line ends.
        line = trimmed(line);
        const auto colon = line.find(':');
        // Headers are recognised only before the first base64 text. The rest of the begin line
        // arrives first and is empty, so it does not end them; Proc-Type: 4,ENCRYPTED is stored
        // under Proc-Type as 4,ENCRYPTED.
        if (base64.empty() && colon != std::string::npos) {
            block.headers[trimmed(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
        } else {
            base64 += line;
        }
    }
    block.der = decodeBase64(base64);
    return block;
}

} // namespace Vostra::LibElectronicRecords::Impl
