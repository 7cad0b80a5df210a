// A numeric field's configuration as a page gives it (display type, range, scale, offset, unit
// text), for the tests of the display types and of the field.
#pragma once

#include "CNumEdit.h"
#include "NumDisplayTypes.h"

struct NumFieldCfg {
    int type;
    int min, max;
    double scale, offset;
    const char* unit;
};

inline NumFieldState StateOf(const NumFieldCfg& c, bool chinese)
{
    NumFieldState st;
    st.nMin = c.min;
    st.nMax = c.max;
    st.dScale = c.scale;
    st.dOffset = c.offset;
    st.strUnit = c.unit;
    st.bChinese = chinese;
    return st;
}

// The field set up as a page sets it up; its value is the range's minimum.
inline void Configure(CNumEdit& e, const NumFieldCfg& c)
{
    e.SetRange(c.min, c.max);
    e.SetScale(c.scale);
    e.SetOffset(c.offset);
    e.SetType(c.type, c.unit);
}
