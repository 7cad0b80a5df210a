// One filter of a channel's equaliser: a parametric band, a shelf, or one of the channel's two
// crossover filters.
//
// The filter holds the user's values, converts them to and from the device's step codes,
// carries its own change stamp, and after every change keeps its response (241 dB values on
// g_dFreqGrid) and its drag handle on the response graph up to date.
//
// The device is told a reference frequency, not the frequency itself: after a large move the
// reference travels one octave per frame towards the frequency (SetModified), so the sound
// never jumps across the spectrum in one step.
//
// Values read from the device are stored as they came, so a record packs back byte for byte;
// every table lookup and every drawing clamps or draws flat instead. Only a crossover frequency
// outside 20..20000 Hz is changed when its record is unpacked: the filter is taken as off (a
// high-pass at 20 Hz, a low-pass at 20000 Hz).
//
// Thread: the pages and the graph change a filter on the user-interface thread; the change
// scanner steps and packs it on the comm worker. Every change (setters, drags, SetModified)
// holds g_csComm (CModelEdit), so an edit and its stamp are one step for the scanner.
#pragma once

#include "FilterResponse.h"
#include "Geometry.h"
#include "ModelUi.h"
#include "WinTypes.h"

#include <array>
#include <memory>

constexpr int CURVE_POLYGON_POINTS = FREQ_GRID_POINTS + 2;
// The ranges the pages' fields show a band in (their spins hold 20..20000 Hz and -12..+12 dB).
constexpr int FILTER_SHOWN_MIN_HZ = 20;
constexpr int FILTER_SHOWN_MAX_HZ = 20000;
constexpr double FILTER_SHOWN_MAX_GAIN = 12.0;
// The plot of a response graph lies this far inside the graph (pixels).
constexpr int GRAPH_PLOT_LEFT = 40;
constexpr int GRAPH_PLOT_TOP = 10;

// One axis of a handle drag, in plot pixels (0..nEnd across or down the plot). A handle is
// drawn centred on its value's own pixel, but held inside the plot: near the ends it stands
// at nLo or nHi while its value's pixel lies further out. A drag moves the drawn handle with
// the pointer; this says which value pixel a handle drawn at u stands for, so that the handle
// stays under the pointer and the drag is never read from where the handle was pushed in.
struct HandleDragAxis {
    int nLo = 0, nHi = 0;  // where the handle's centre can be drawn
    int nEnd = 0;          // the plot's far end (its width or height); the near end is 0
    int nGrabValue = 0;    // the grabbed value's own pixel
    int nGrabDrawn = 0;    // where its handle was drawn when grabbed
    // Between nLo and nHi, u itself. Beyond them the handle stands at the end: u stands for
    // the end's value, or, for a drag that began with the handle held there, for the pixels
    // from the grabbed value's (at nLo or nHi) to the end's, so a grab there with no move
    // keeps the value and the pointer never runs the other way from it.
    int ValuePixel(int u) const;
};

class CFilter {
public:
    CFilter();
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // ---- values and encodings (CFilter.cpp) ----

    // Frequency in Hz. bFromUser 0 (device block, builder): frequency and reference both take
    // it, no stamp. Nonzero (an edit): the reference follows within an octave (see the file
    // comment), the change is stamped with g_bOnline; a crossover moves its linked slider.
    void SetFreq(int nHz, BOOL bFromUser);
    // A frequency the user entered in a field (typed, or stepped by an arrow): an edit as
    // SetFreq (nHz, TRUE), but the next frame tells the device this frequency itself. The octave
    // walk is for drags; a typed value passing through others on its way (a woofer's low-pass
    // through 20000 Hz on a typing slip) is not what the user asked for.
    void SetFreqAtOnce(int nHz);
    void SetRefFreq(int nHz) { m_nRefFreq = nHz; }
    // Gain index 0..400: gain = n * 0.1 - 20 dB. 0.0 dB bypasses, any other gain un-bypasses
    // and un-mutes.
    void SetGainIndex(int n);
    // Bandwidth index 0..295: 0.05 + 0.01 n octaves.
    void SetBandwidthIndex(int n);
    void SetBandwidthIndexDrag(int n);
    // Slope index (0 = 6 dB/oct, 1..7 = 12..48 dB/oct, 8 = off); stamped when bStamp != 0.
    void SetSlope(int nSlope, BOOL bStamp);
    // Crossover class 0 Linkwitz-Riley, 1 Butterworth, 2 Bessel; stamped when bStamp != 0.
    void SetFilterClass(int nClass, BOOL bStamp);
    // Kind 0..4; a low-pass also moves the reference to 20000 Hz.
    void SetType(int nType);
    // 0 PEQ, 1/2 low shelf 6/12 dB/oct, 3/4 high shelf 6/12 dB/oct. Shelves keep to their
    // side of 2000 Hz.
    void SetShelfType(int nSelector);
    void SetLowShelf(int nSlope);
    void SetHighShelf(int nSlope);
    // Bypass switch of a band. A band at exactly 0.0 dB stays bypassed whatever is switched.
    void SetBypass(BOOL bOn);
    // Channel-wide mute: nonzero saves the mute flag and sets it, 0 restores the saved flag.
    void SetMute(BOOL bOn);
    // Back to a flat, bypassed band at nHz (no stamp).
    void ResetBand(int nHz);
    // Graphic-EQ mode: drags change the gain only.
    void SetFreqLock(BOOL bLock);
    // Called by the change scanner before it packs the record: steps the reference one octave
    // towards the frequency and keeps the stamp set while they differ; the step that reaches
    // the frequency leaves the stamp nValue, so that frame goes out once.
    void SetModified(int nValue);
    void SetCurveMode(int nMode) { m_nCurveMode = nMode; }
    void SetInputCrossoverMode(int nMode) { m_nInputXoverMode = nMode; }
    void SetBandIndex(int n) { m_nBandIndex = n; }
    void SetSlotIndex(int n) { m_nSlotIndex = n; }
    // The slider that mirrors this filter (a band's gain, a crossover's frequency); not owned.
    void SetLinkedCtrl(ILinkedSlider* pSlider) { m_pLinkedCtrl = pSlider; }
    void SetSpare(int n) { m_nSpare = n; }
    // Raw forms without the bypass rule (octaves, dB).
    void SetBandwidth(double dOct);
    void SetGain(double dDb);
    // Copies the sound values of another filter; the reference becomes the copied frequency.
    // Sets no stamp: the caller stamps.
    void CopyFrom(const CFilter& other);

    int GetType() const { return m_nType; }
    int GetFreq() const { return m_nFreq; }
    int GetFreqHz() const { return m_nFreq; }
    int GetRefFreq() const { return m_nRefFreq; }
    double GetGain() const { return m_dGain; }
    double GetBandwidth() const { return m_dBandwidth; }
    int GetFilterClass() const { return m_nClass; }
    int GetSlope() const { return m_nSlope; }
    int GetBandIndex() const { return m_nBandIndex; }
    int GetSlotIndex() const { return m_nSlotIndex; }
    int GetCurveMode() const { return m_nCurveMode; }
    int GetInputCrossoverMode() const { return m_nInputXoverMode; }
    int GetModified() const { return m_nModified; }
    BOOL GetFreqLock() const { return m_bFreqLock; }
    int GetSpare() const { return m_nSpare; }
    ILinkedSlider* GetLinkedCtrl() const { return m_pLinkedCtrl; }
    // Frequency and gain as the pages' fields show them: held to the shown ranges. The graph
    // draws from these, so a band read from the device outside them looks there as it reads
    // in its fields.
    int GetShownFreq() const;
    double GetShownGain() const;
    // The mute flag when set, else the bypass flag.
    BOOL IsBypassed() const { return m_bMute ? m_bMute : m_bBypass; }
    BOOL GetBypassFlag() const { return m_bBypass; }
    BOOL GetMuteFlag() const { return m_bMute; }
    // 200 (0.0 dB) while bypassed or muted, else round((gain + 20) * 10).
    int GetGainIndex() const;
    // round((bandwidth - 0.05) / 0.01) with the device's 0.05 bias.
    int GetBandwidthIndex() const;
    BYTE GetSlopeByte() const { return BYTE(m_nSlope); }
    BYTE GetClassByte() const { return BYTE(m_nClass); }
    BYTE GetTypeByte() const { return BYTE(m_nType); }
    BYTE GetBandIndexByte() const { return BYTE(m_nBandIndex); }
    // 0 PEQ, 1 + slope low shelf, 3 + slope high shelf.
    int GetEqKindCode() const;

    // Texts (g_bChinese picks the Chinese form where one exists). Out-of-range codes give "".
    CString GetFreqText() const;
    CString GetGainText() const;
    CString GetBandwidthText() const;
    CString GetQText() const;
    // The class's name; "NULL" ("空") for an output crossover at 6 dB/Oct, which has no class.
    CString GetClassText() const;
    CString GetShelfSlopeText() const;
    CString GetCrossoverSlopeText() const;
    // A high- or low-pass of the output set (selector 0) at its first slope, 6 dB/Oct.
    bool IsSixDbCrossover() const
    {
        return (m_nType == FILTER_HIGH_PASS || m_nType == FILTER_LOW_PASS) && m_nInputXoverMode == 0 && m_nSlope == 0;
    }
    CString GetTypeText() const;

    // ---- response (FilterResponse.cpp) ----

    // Recomputes the 241 response values.
    void CalcResponse();
    // The 241 dB values; a flat filter (the most of them at start) shares one row of zeros.
    const double* GetResponse() const { return m_pResponse ? m_pResponse.get() : FlatResponse(); }

    // ---- handles and dragging on the response graph (FilterHandle.cpp) ----

    // Graph rectangle: stores its size, places the handles, sets the polygon, computes.
    void SetCurveRect(const CRect& rc);
    void CalcHandleRect();
    void CalcHandleAndLabelRects();
    void CalcBandwidthHandles();
    void CalcBandwidthHandlesAlt() { CalcBandwidthHandles(); }
    // Rebuilds and returns the label drawn beside the hot handle.
    CString UpdateLabelText();
    // Button down over the handle: remembers the grab offset from its centre, and the value
    // grabbed and where its handle stood: a drag back there gives it back (a pixel holds
    // several hertz, and a handle held inside the plot stands off its value's pixel).
    void BeginDrag(CPoint pt);
    // Where the handle's centre can be drawn (plot pixels, across or down): the handle is held
    // inside the plot, a crossover's at its ends, a band's a half handle further in.
    void GetHandleCentreSpan(bool bDown, int& nLo, int& nHi) const;
    // Button down over a bandwidth handle: remembers the grab offset of the dragged edge.
    void GetDragOffset(CPoint pt);
    // Mouse move while a band or shelf handle is dragged; TRUE when frequency or gain changed.
    // pt less the grab offset is where the handle is drawn; it takes the value that place
    // stands for (near the plot's ends, where the handle is held inside, the end's or the
    // value grabbed there: HandleDragAxis).
    BOOL DragHandle(CPoint pt);
    // Mouse move while a bandwidth handle is dragged: the handle keeps the offset from the
    // pointer it was grabbed at (GetDragOffset), the bandwidth (0.05..3.0 octaves, the
    // 0.01-octave grid) the one drawn there. TRUE when the bandwidth changed.
    BOOL DragBandwidth(CPoint pt);
    // Plot column a band's upper (bUpper) or lower edge is drawn at, for bandwidth index nIndex
    // (held within 0..295); a bandwidth handle stands 10 pixels outside its edge.
    int EdgeColumn(int nIndex, bool bUpper) const;
    // The column the edge is drawn at now.
    int DrawnEdgeColumn(bool bUpper) const;
    // The bandwidth index (0..295) whose edge is drawn at column x: the lowest of them where a
    // column holds several, else the one drawn nearest (the lower on a tie); past the widest's
    // column the widest.
    int BandwidthIndexAtColumn(int x, bool bUpper) const;
    // Mouse move while a crossover handle is dragged; nPartnerHz is the frequency of the
    // channel's other crossover filter, which the dragged one never passes. TRUE when the
    // frequency changed.
    BOOL OnMouseDrag(CPoint pt, int nPartnerHz);
    BOOL DragCrossoverKind9(CPoint pt, int nPartnerHz);
    BOOL DragCrossoverKind10(CPoint pt, int nPartnerHz);
    BOOL DragCrossoverKind11(CPoint pt, int nPartnerHz);

    int GetGraphWidth() const { return m_nGraphWidth; }
    int GetGraphHeight() const { return m_nGraphHeight; }
    // The filled shape of the response on the graph: the 0 dB point at the plot's left edge,
    // the 241 curve points, the 0 dB point at its right edge.
    std::array<CPoint, CURVE_POLYGON_POINTS> GetCurvePolygon() const;
    const CString& GetLabelText() const { return m_strLabel; }

    // Geometry and interaction state that the response graph reads and sets directly, all in
    // graph coordinates (plot + 40 in x, + 10 in y).
    CRect m_rcHandle;         // 16 x 16 drag handle
    CRect m_rcBwLeft;         // 8 x 8 lower bandwidth handle of a band
    CRect m_rcBwRight;        // 8 x 8 upper bandwidth handle
    CRect m_rcLabel;          // where the label is drawn
    BOOL m_bHandleHover = 0;  // pointer over the handle
    BOOL m_bLowerHover = 0;   // pointer over the lower bandwidth handle
    BOOL m_bUpperHover = 0;   // pointer over the upper bandwidth handle
    BOOL m_bHandleDrag = 0;   // the handle is being dragged
    BOOL m_bLeftEdgeDrag = 0;   // the lower bandwidth handle is being dragged
    BOOL m_bRightEdgeDrag = 0;  // the upper bandwidth handle is being dragged

private:
    void PlaceHandles();           // by curve mode
    // The handle rectangle (graph coordinates) of a value drawn at plot point (x, y), held
    // inside the plot as the curve mode places it.
    CRect HandleRectAt(int x, int y) const;
    // The whole hertz a drag gives for a handle drawn at plot column u standing for column x:
    // the grabbed frequency at its own column, the present one while the handle stays where
    // it is drawn, else the one drawn at x.
    int DragFreqAt(int u, int x) const;
    void SetFlatResponse();        // all 0 dB
    static const double* FlatResponse();
    // The filter's own response values, zeroed, made at its first response that is not flat.
    double* ClearedResponse();
    void ApplyShelfLimit();        // low shelf <= 2000 Hz, high shelf >= 2000 Hz
    void CalcPeakResponse();
    void CalcShelfResponse();
    void CalcHighPassResponse();
    void CalcLowPassResponse();
    void CalcCrossoverResponse();
    BOOL DragCrossover(CPoint pt, int nPartnerHz, bool bOffAtLeftEdge);

    // dB at grid point i; none while the filter has been flat all along. Once made it stays
    // (zeroed when the filter goes flat), so a row once handed out stays valid.
    std::unique_ptr<double[]> m_pResponse;
    CPoint m_ptDragAnchor;                 // grab point minus handle centre during a drag
    int m_nDragGrabHz = -1;                // the frequency grabbed; -1 before any grab
    HandleDragAxis m_dragAcross;           // which value pixel each place of the handle stands for
    HandleDragAxis m_dragDown;
    int m_nLeftEdgeOffset = 0;
    int m_nRightEdgeOffset = 0;
    ILinkedSlider* m_pLinkedCtrl = nullptr;

    int m_nType = FILTER_PEQ;
    int m_nFreq = 1000;       // Hz, as the user set it
    int m_nRefFreq = 20;      // Hz, as the device is told it
    int m_nSlotIndex = 0;     // crossover drag rule: 8..12, 0 for input crossovers
    double m_dGain = 0.0;     // dB
    BOOL m_bBypass = 1;
    BOOL m_bMute = 0;
    BOOL m_bSavedMute = 0;
    double m_dBandwidth = 0.57;  // octaves
    int m_nClass = FILTER_CLASS_BESSEL;
    int m_nSlope = 1;
    int m_nBandIndex = 0;     // record number of the filter's frame
    int m_nGraphWidth = 0;    // plot size in pixels, 0 until SetCurveRect
    int m_nGraphHeight = 0;
    int m_nCurveMode = 1;     // 1 band handle with label and bandwidth handles, 0 crossover
    int m_nModified = 0;      // nonzero while the device lacks the current state
    int m_nSpare = -1;
    int m_nInputXoverMode = 0;  // 1: microphone, music-input and effect crossovers
    BOOL m_bFreqLock = 0;
    CString m_strLabel;
};
