// A band value from the device or a file may lie beyond what its field can be set to (a band
// gain of +20 dB, a 0 Hz band): the spin and the slider stand at the field's end, and the field
// reads the value the device plays, as the report prints it, so no page shows a value the
// device does not play.
#pragma once

class CBitmapSlider;
class CNumEdit;
class CNumSpin;

// Gain index of a band: 0..400 = -20.0..+20.0 dB in steps of 0.1 dB; the fields take 80..320.
void ShowBandGainField(CNumSpin& spin, CNumEdit& edit, CBitmapSlider& slider, int nGainIndex);
// Frequency of a band in Hz; the fields take 20..20000.
void ShowBandFreqField(CNumSpin& spin, CNumEdit& edit, int nFreq);
