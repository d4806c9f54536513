#pragma once

#include <QByteArray>

// The content a save test writes: `size` bytes that depend on `tag`, so that a file can
// be told to be wholly one version or the other.
inline QByteArray saveContent(char tag, int size)
{
    QByteArray bytes(size, '\0');
    unsigned state = static_cast<unsigned char>(tag) * 2654435761U + 1U;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245U + 12345U;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}
