// Font requests to Qt fonts.
//
// Faces: the program names Windows faces ("Arial", "宋体", ...). Each is asked for first under its
// own name, then under metric-compatible or look-alike faces found on Linux, and always last
// under a CJK face (WenQuanYi Micro Hei), so Chinese text drawn in a Latin face still shows.
//
// Height: a negative height is the character (em) height in pixels and becomes the pixel size.
// A positive height is the cell height, ascent plus descent, as on Windows; we take the largest
// whole pixel size whose line height (QFontMetrics::height) does not exceed it, so text laid out
// for that cell never overflows it. 0 means 12-pixel characters.
//
// Weight: 0 is normal; the value is clamped to 1..900, where 900 is the heaviest named weight
// (the program asks for 1200 and means "as heavy as it gets").
#include "GdiData.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

const char* const kCjkFallback = "WenQuanYi Micro Hei";

QStringList FallbacksFor(const QString& face)
{
    const QString f = face.toLower();
    static const QStringList sans = {"Liberation Sans", "Arimo", "Helvetica", "DejaVu Sans"};
    if (f == "宋体" || f == "simsun" || f == "新宋体" || f == "nsimsun")
        return {"SimSun", "NSimSun", "Noto Serif CJK SC", "AR PL UMing CN"};
    if (f == "黑体" || f == "simhei" || f == "微软雅黑" || f == "microsoft yahei")
        return {"SimHei", "Microsoft YaHei", "Noto Sans CJK SC"};
    if (f == "times new roman")
        return {"Liberation Serif", "Tinos", "DejaVu Serif"};
    if (f == "courier new" || f == "courier")
        return {"Liberation Mono", "Cousine", "DejaVu Sans Mono"};
    return sans;  // Arial, Tahoma, MS Sans Serif, MS Shell Dlg, System and anything unknown
}

QFont::StyleHint StyleHintFor(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return QFont::Serif;
    case FF_MODERN: return QFont::TypeWriter;
    case FF_SCRIPT: return QFont::Cursive;
    case FF_DECORATIVE: return QFont::Decorative;
    default: return QFont::SansSerif;
    }
}

// The faces asked for that this system has, in order (all of them when it has none). Qt takes
// the first face it finds of a list, and one it cannot find costs it a search of the system's
// fallbacks for that name (a few million instructions each, for "Arial" and "System" here),
// which the faces after it make unneeded: the face drawn with and the faces behind it are the
// same either way. Any thread.
QStringList FacesOnThisSystem(const QStringList& families)
{
    static std::once_flag once;
    static QSet<QString>* installed = nullptr;  // lower case; the program adds no faces of its own
    std::call_once(once, [] {
        installed = new QSet<QString>;  // fonts are made on any thread, up to the end
        for (QString family : QFontDatabase::families()) {
            // A family several foundries make is listed once for each, as "Family [Foundry]";
            // it is asked for by its name alone.
            if (family.endsWith(QLatin1Char(']'))) {
                const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
                if (bracket > 0)
                    family.truncate(bracket);
            }
            installed->insert(family.toLower());
        }
    });
    QStringList found;
    for (const QString& family : families)
        if (installed->contains(family.toLower()))
            found << family;
    return found.isEmpty() ? families : found;
}

// The request's font without its size: faces, style, weight and the like.
QFont UnsizedFont(const LOGFONT& lf)
{
    const QString face = QString::fromUtf8(lf.lfFaceName, int(strnlen(lf.lfFaceName, LF_FACESIZE)));
    QStringList families;
    if (!face.isEmpty())
        families << face;
    families << FallbacksFor(face) << kCjkFallback;
    families = FacesOnThisSystem(families);

    QFont font;
    font.setFamilies(families);
    font.setStyleHint(StyleHintFor(lf.lfPitchAndFamily));
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min(lf.lfWeight, FW_HEAVY);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    font.setKerning(false);  // GDI text is laid out glyph by glyph
    return font;
}

struct Measured {
    int pixelSize = 12;
    int stretch = 0;  // 0: the face's own width
};

// The largest whole pixel size whose line height does not exceed cell. Line heights grow with
// the size, so wherever the search begins it ends there; it begins where a sans face's line
// (about 1.15 of its size) fills the cell, which spares loading the face at sizes nobody uses.
int PixelSizeForCell(QFont font, int cell)
{
    const auto height = [&font](int px) {
        font.setPixelSize(px);
        return QFontMetrics(font).height();
    };
    int px = std::max(1, int(std::lround(cell / 1.15)));
    while (px > 1 && height(px) > cell)
        --px;
    while (height(px + 1) <= cell)
        ++px;
    return px;
}

Measured Measure(const LOGFONT& lf, QFont font)
{
    Measured m;
    if (lf.lfHeight < 0)
        m.pixelSize = std::max(1, -lf.lfHeight);
    else if (lf.lfHeight > 0)
        m.pixelSize = PixelSizeForCell(font, lf.lfHeight);
    if (lf.lfWidth > 0) {
        font.setPixelSize(m.pixelSize);
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0)
            m.stretch = std::clamp(lf.lfWidth * 100 / average, 1, 4000);
    }
    return m;
}

// Every field of the request the font depends on.
std::string KeyOf(const LOGFONT& lf)
{
    const int numbers[] = {lf.lfHeight, lf.lfWidth, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut,
                           lf.lfQuality, lf.lfPitchAndFamily};
    std::string key(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    return key;
}

struct Measuring {
    std::once_flag once;
    Measured measured;
};

// The requests measured or being measured, for the run (a few dozen). Any thread.
struct Measurements {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Measuring>> byKey;
};

Measurements& TheMeasurements()
{
    static auto* all = new Measurements;  // a thread drawing text may outlive static objects
    return *all;
}

bool NeedsMeasuring(const LOGFONT& lf) { return lf.lfHeight > 0 || lf.lfWidth > 0; }

// The measurement of lf (font: its unsized font): measured here unless it is already, or is
// being measured on another thread, which it then waits for (fonts are made on any thread).
Measured MeasuredFor(const LOGFONT& lf, const QFont& font)
{
    if (!NeedsMeasuring(lf))
        return Measure(lf, font);
    std::shared_ptr<Measuring> entry;
    {
        Measurements& all = TheMeasurements();
        std::lock_guard<std::mutex> hold(all.lock);
        std::shared_ptr<Measuring>& slot = all.byKey[KeyOf(lf)];
        if (!slot)
            slot = std::make_shared<Measuring>();
        entry = slot;
    }
    std::call_once(entry->once, [&] { entry->measured = Measure(lf, font); });
    return entry->measured;
}

}  // namespace

// What a request leaves to measuring (the pixel size of a positive height, the stretch of a
// width) is measured once per request and kept for the run: the program makes the same few fonts
// for dozens of controls, and each measuring loads the face at a size or two nobody draws with.
QFont QFontFromLogFont(const LOGFONT& lf)
{
    QFont font = UnsizedFont(lf);
    const Measured m = MeasuredFor(lf, font);
    font.setPixelSize(m.pixelSize);
    if (m.stretch > 0)
        font.setStretch(m.stretch);
    return font;
}
