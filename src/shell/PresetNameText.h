// Scene names between the device and the screen. The scene images hold a name as the device's
// GBK bytes (a 16-byte field, at most 15 bytes of text); the program's texts are UTF-8. A name
// is converted where it is shown and where a typed one goes into a field, nowhere else.
// Any thread (no state).
#pragma once

#include "WinTypes.h"

// The name in a 16-byte field, trimmed, as UTF-8: the valid GBK text of it, without a half
// character at the end (the device cuts names at 13 bytes); a byte that is no GBK text or a
// control byte shows as '?', so the result is always valid, printable UTF-8.
CString PresetNameFromField(const BYTE* pField);
// The GBK bytes of a typed name into bytes; FALSE (bytes unchanged) when some character of it
// has no GBK form.
BOOL PresetNameToDevice(const CString& strName, CString& bytes);
