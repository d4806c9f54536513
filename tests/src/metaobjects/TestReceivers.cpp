// The receivers are header-only; this unit gives them their meta-object code.
#include "TestReceivers.h"
