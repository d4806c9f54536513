#pragma once

#include <QDataStream>

namespace Vostra::LibOrvidQt::IO::Zvr {

// Every experiment file is a data stream of Qt 5.4's form (version 16); the byte order stays
// big-endian and doubles stay 8 bytes.
inline void setFileStreamVersion(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_5_4);
}

} // namespace Vostra::LibOrvidQt::IO::Zvr
