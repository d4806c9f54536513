#pragma once
// Reader archives whose every display image is one and the same PNG: a few hundred bytes of
// zeros may decode to gigabytes, so that the import's image budget can be tried, and
// real-size images show what a full experiment holds decoded.

#include "zvxsupport/ZvxArchiveBuilder.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace Vostra::TestSupport::Zvx {

// `count` chambers "A<n>_S<n>" of chip "CHIP" over `channels`, one droplet each at (n, n),
// each channel's image `png`.
ZvxArchiveBuilder sharedImageArchive(int count, const std::vector<std::size_t>& channels, const QByteArray& png);

} // namespace Vostra::TestSupport::Zvx
