// PEM text: the first block, its label, headers and decoded body.

#include "FuzzCheck.h"

#include "libelectronicrecords/dataservice/Pem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = Vostra::Fuzz::inputText(data, size);
    try {
        const auto block = Vostra::LibElectronicRecords::Impl::readPemBlock(text);
        Vostra::Fuzz::require(text.find("-----BEGIN " + block.label + "-----") != std::string::npos,
                              "the label is the one of a BEGIN line of the text");
        Vostra::Fuzz::require(block.der.size() <= text.size(), "the body is no longer than the text");
    } catch (const std::runtime_error&) {
        // PemError for a missing block, std::runtime_error for a body that is no Base64.
    }
    return 0;
}
