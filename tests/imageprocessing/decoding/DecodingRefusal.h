// What decodeChannelImage says of an input: the text of its refusal, or "accepted".
#pragma once

#include "imageprocessing/ImageDecoding.h"

#include "libutils/RuntimeError.h"

#include <string>
#include <vector>

inline std::string refusal(const std::vector<char>& bytes)
{
    try {
        Vostra::LibImageProcessing::decodeChannelImage(bytes);
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        return error.what();
    }
    return "accepted";
}
