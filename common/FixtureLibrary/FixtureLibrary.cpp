#include "common/FixtureLibrary/FixtureLibrary.h"

tbFixtureLibrary* g_FixtureLibrary = nullptr;
