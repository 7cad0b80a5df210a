// What a save of a PC preset file tells the user of the values it wrote other than the program
// held them (or, for the live scene's values the program holds otherwise, than the device
// holds them): a line saying so, then every value on a line of its own, in the language.
#pragma once

#include "SceneCheck.h"
#include "WinTypes.h"

#include <vector>

// Empty when nothing was fitted.
CString SavedFileMessage(const std::vector<FittedValue>& fitted, BOOL bChinese);
