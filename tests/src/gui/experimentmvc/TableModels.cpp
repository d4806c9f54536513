// The models are header-only; this file gives their meta-object code a home.
#include "TableModels.h"
