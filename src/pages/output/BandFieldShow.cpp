#include "BandFieldShow.h"

#include "CBitmapSlider.h"
#include "CNumEdit.h"
#include "CNumSpin.h"
#include "NumText.h"

namespace {

constexpr double kGainStepDb = 0.1;
constexpr double kGainIndexZeroDb = 200;

// The spin has written its end into the field; the field then reads the real value.
void ShowBeyond(CNumSpin& spin, CNumEdit& edit, int nValue, const CString& strReal)
{
    spin.ShowPos(nValue);
    if (spin.ShownValueOf(nValue) != nValue && edit.GetSafeHwnd())
        edit.SetWindowText(strReal);
}

}  // namespace

void ShowBandGainField(CNumSpin& spin, CNumEdit& edit, CBitmapSlider& slider, int nGainIndex)
{
    ShowBeyond(spin, edit, nGainIndex, NumText::FormatFixed((nGainIndex - kGainIndexZeroDb) * kGainStepDb, 1));
    slider.ShowValue(nGainIndex);
}

void ShowBandFreqField(CNumSpin& spin, CNumEdit& edit, int nFreq)
{
    ShowBeyond(spin, edit, nFreq, NumText::FormatInt(nFreq));
}
