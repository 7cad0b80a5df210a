// Compiled once with ORVANE_DESKTOP_ENTRY=0 and once with =1; orvane_gtest links the one that
// says whether the program has a desktop entry.
#include "SuiteRun.h"

const bool SuiteRun::kDesktopEntry = ORVANE_DESKTOP_ENTRY != 0;
