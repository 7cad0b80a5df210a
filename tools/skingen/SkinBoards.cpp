// Whole-window backgrounds (style "board"): the window's ground, framed panels with their titles
// on the top edge, a caption beside every field, and on the level page the car of the delay
// panel. The fields' places come from the windows' own layout tables (LevelPageLayout.h,
// AdvSetingLayout.h, InputPageLayout.h), so a caption stands where its field does in either
// language.
#include "SkinBoards.h"

#include "AdvSetingLayout.h"
#include "InputPageLayout.h"
#include "LevelPageLayout.h"
#include "SkinCar.h"
#include "SkinDraw.h"
#include "SkinLook.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <map>

using namespace SkinLook;
using namespace SkinDraw;

namespace {

const QColor kGround(0x2A, 0x2F, 0x36);   // the window around the panels
const QColor kPanelFill = kPanel;         // the fader tracks' own ground, so they blend in
const QColor kPanelEdge(0x4A, 0x53, 0x5F);
const QColor kTitle = kAccentLight;
const QColor kCaption(0xC4, 0xCC, 0xD6);
constexpr int kTitleSize = 13;
constexpr int kCaptionSize = 12;
constexpr int kCjkCaptionSize = 13;  // Chinese strokes need a pixel more to stay legible
constexpr int kGap = 6;  // between a caption and its field

// One text in both languages.
struct Words {
    const char* en;
    const char* cn;
};

// Draws onto one board in one language; the first text that cannot fit its box is kept as
// the error.
class Board {
public:
    Board(QPainter& p, bool chinese) : m_p(p), m_bChinese(chinese) {}

    QString Text(const Words& w) const { return QString::fromUtf8(m_bChinese ? w.cn : w.en); }

    // A framed panel; its title sits on the top edge, on a gap cut in the frame.
    void Panel(const QRect& r, const Words& title)
    {
        m_p.setPen(QPen(kPanelEdge, 1));
        m_p.setBrush(kPanelFill);
        m_p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        if (!title.en)
            return;
        const QString text = Text(title);
        const QFont font = LabelFont(text, kTitleSize);
        const int w = QFontMetrics(font).horizontalAdvance(text) + 8;
        const QRect band(r.left() + 10, r.top() - kTitleSize / 2 - 1, w, kTitleSize + 3);
        m_p.fillRect(band.adjusted(0, 0, 0, -(band.height() / 2 + 1)), kGround);
        m_p.fillRect(band.adjusted(0, band.height() / 2 - 1, 0, 0), kPanelFill);
        Put(band, text, kTitle, kTitleSize, Qt::AlignCenter);
    }

    // A caption in its box: left of a field it is right-aligned against it, above a field it
    // is centred over it.
    void Caption(const QRect& box, const QString& text, int flags)
    {
        Put(box, text, kCaption, HasCjk(text) ? kCjkCaptionSize : kCaptionSize, flags | Qt::AlignVCenter);
    }
    void Caption(const QRect& box, const Words& w, int flags) { Caption(box, Text(w), flags); }
    // The window's own heading.
    void Heading(const QRect& box, const Words& w, int size) { Put(box, Text(w), kTitle, size, Qt::AlignLeft | Qt::AlignVCenter); }
    void LeftOf(const QRect& field, int width, const Words& w)
    {
        Caption(QRect(field.left() - kGap - width, field.top(), width, field.height()), w, Qt::AlignRight);
    }
    // Above a field: centred over it, or from its left edge where the field's text starts
    // there (extra widens the box to the right).
    void Above(const QRect& field, int height, const Words& w, int extra = 0)
    {
        Caption(QRect(field.left(), field.top() - kGap / 2 - height, field.width() + extra, height), w,
                extra ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    void RightOf(const QRect& field, int width, const Words& w)
    {
        Caption(QRect(field.right() + 1 + 2 * kGap, field.top(), width, field.height()), w, Qt::AlignLeft);
    }

    void Put(const QRect& box, const QString& text, const QColor& colour, int size, int flags)
    {
        if (!DrawLabel(m_p, box, text, colour, size, flags) && m_error.isEmpty())
            m_error = QStringLiteral("\"%1\" does not fit its %2 pixel box").arg(text).arg(box.width());
    }

    const QString& Error() const { return m_error; }

private:
    QPainter& m_p;
    bool m_bChinese;
    QString m_error;
};

// A template rectangle in background pixels, as the windows place their controls.
QRect Px(int x, int y, int cx, int cy)
{
    using namespace LevelLayout;
    return QRect(QPoint(ScaleX(x), ScaleY(y)), QPoint(ScaleX(x + cx) - 1, ScaleY(y + cy) - 1));
}
QRect Px(const LevelLayout::Place& p) { return Px(p.x, p.y, p.cx, p.cy); }

// ---- the level and delay page ----

void DrawLevelPage(Board& b, QPainter& p)
{
    using namespace LevelLayout;
    const QRect master = Px(kMasterEdit);
    const QRect firstButton = Px(kInputButtonX[0], kInputButtonY, 42, 10);
    const QRect firstStrip = Px(kStripEditX[0], kStripEditY, kStripWidth, 10);
    const int right = kBackWidth - 8;

    // Page title in the free corner above the car.
    b.Heading(QRect(20, 40, 270, 36), {"Level & Delay", "电平与延时"}, 26);
    b.Caption(QRect(20, 80, 270, 20), {"Levels, outputs and speaker delays", "音量、输出与喇叭延时"}, Qt::AlignLeft);

    // Master and input panels along the top; the faders start 20 pixels down.
    b.Panel(QRect(master.left() - 30, 10, 150, 200), {"Master", "总音量"});
    b.Panel(QRect(firstButton.left() - 14, 10, right - firstButton.left() + 14, 200), {"Input Level", "输入电平"});

    // Output strips: CH1..CH8 over the faders, the rows' captions at their left.
    const int outTop = 222;
    b.Panel(QRect(firstStrip.left() - 52, outTop, right - firstStrip.left() + 52, kBackHeight - 6 - outTop),
            {"Output", "输出"});
    for (int s = 0; s < kStrips; ++s) {
        const QRect fader = Px(kStripEditX[s], kStripSliderY, kStripWidth, 10);
        b.Caption(QRect(fader.left(), fader.top() - 20, fader.width(), 17), QStringLiteral("CH%1").arg(s + 1),
                  Qt::AlignHCenter);
    }
    const int rowCaption = 44;
    b.LeftOf(firstStrip, rowCaption, {"Gain", "增益"});
    b.LeftOf(Px(kStripButtonX[0], kStripOnY, kStripWidth, 14), rowCaption, {"On/Off", "开关"});
    b.LeftOf(Px(kStripButtonX[0], kStripPolarityY, kStripWidth, 14), rowCaption, {"Phase", "相位"});
    b.LeftOf(Px(kStripEditX[0], kStripLabelY, kStripWidth, 14), rowCaption, {"Type", "类型"});
    b.LeftOf(Px(kStripLampX[0], kStripLampY, kStripWidth, 8), rowCaption, {"Level", "电平"});

    // Delay panel: the car between the columns of delay fields, each group named over its
    // column, the centre and subwoofer fields named at their left, the unit over its buttons.
    b.Panel(QRect(8, outTop, firstStrip.left() - 52 - 8 - 8, kBackHeight - 6 - outTop), {"Delay", "延时"});
    DrawCarTopView(p, QRectF(kCarPixels.x, kCarPixels.y, kCarPixels.cx, kCarPixels.cy));
    const auto field = [](int k) { return Px(kPosField[k].x, kPosField[k].y, kPosFieldWidth, kPosFieldHeight); };
    const int groupHeight = 16;
    b.Above(field(0), groupHeight, {"Front L", "前左"});
    b.Above(field(3), groupHeight, {"Front R", "前右"});
    b.Above(field(8), groupHeight, {"Rear L", "后左"});
    b.Above(field(10), groupHeight, {"Rear R", "后右"});
    b.LeftOf(field(6), 60, {"Centre", "中置"});
    b.LeftOf(field(12), 90, {"Subwoofer", "低音"});
    b.Above(Px(kUnitPlace[0].x, kUnitPlace[0].y, 50, 9), groupHeight, {"Unit", "单位"});
}

// ---- the advanced setting dialog ----

void DrawAdvSeting(Board& b)
{
    using namespace AdvLayout;
    const int captionWidth = Px(kGroup8Level).left() - kGap - 16;
    const QRect list = Px(kList);
    const QRect graph = Px(kGraph);

    b.LeftOf(Px(kSource), Px(kSource).left() - kGap - 8, {"Source", "音源"});

    // The title on the panel's edge keeps clear of the source row above and of the first
    // caption below.
    b.Panel(QRect(8, 50, 200, 82), {"Input Noise", "输入噪声"});
    b.LeftOf(Px(kGroup8Level), captionWidth, {"Threshold", "门限"});
    b.LeftOf(Px(kGroup8Gain), captionWidth, {"Attenuation", "衰减"});
    b.LeftOf(Px(kGroup8Time), captionWidth, {"Hold Time", "保持时间"});

    b.Panel(QRect(8, 150, 200, 60), {"System", "系统"});
    b.LeftOf(Px(kSysTime), captionWidth, {"Fade Time", "渐变时间"});
    b.LeftOf(Px(kSysLevel), captionWidth, {"Gate Level", "噪声门限"});

    b.Panel(QRect(8, 226, 200, 94), {"Network", "网络"});
    b.LeftOf(Px(kAddress), Px(kAddress).left() - kGap - 14, {"Address", "地址"});
    b.LeftOf(Px(kPort), Px(kPort).left() - kGap - 14, {"Port", "端口"});

    // The limiter of the chosen channel: the list, its curve and its four fields (the last
    // reaches past the curve).
    const int right = std::max(graph.right(), Px(kVolts).right()) + 10;
    b.Panel(QRect(list.left() - 8, 14, right - list.left(), 228), {"Limiter", "限幅器"});
    // The limiter's values start at their fields' left edges, and so do their captions.
    const int above = 16;
    const int extra = 24;
    b.Above(Px(kAttack), above, {"Attack", "启动时间"}, extra);
    b.Above(Px(kRelease), above, {"Release", "释放时间"}, extra);
    b.Above(Px(kThreshold), above, {"Threshold", "门限"}, extra);
    b.Above(Px(kVolts), above, {"Volts", "电压"}, extra);

    b.Panel(QRect(list.left() - 8, 252, right - list.left(), 66), {"Output Page", "输出页面"});
    b.RightOf(Px(kEqLines), graph.right() - Px(kEqLines).right() - 2 * kGap - 4,
              {"Also show the EQ response curve", "同时显示EQ频响曲线"});

    const QRect combo(Px(kSourceCombo).left(), Px(kSourceCombo).top(), Px(kSourceCombo).width(), 22);
    b.LeftOf(combo, 70, {"Source", "音源"});
}

// ---- the input page ----

void DrawInputPage(Board& b)
{
    using namespace InputLayout;
    // The left column's four groups, each framed with its title on the top edge, the frame a
    // margin around its buttons.
    const int left = 8;
    const int width = kSelectorLeft - left + kSelectorWidth + (kSelectorLeft - left);
    const int margin = 16;  // between a frame's top and its first button: room for the title
    const auto group = [&](int top, int bottom, const Words& title) {
        b.Panel(QRect(left, top - margin, width, bottom - top + margin + 10), title);
    };
    group(kSelectorTop, kSelectorTop + (kSelectorSlots - 1) * kSelectorPitch + kSelectorHeight,
          {"Input Select", "输入选择"});
    group(kSource.y, kSource.y + kSource.cy, {"Mixer", "混音"});
    group(kOneWay.y, kOneWay.y + kOneWay.cy, {"Hi.Level Mode", "高电平模式"});
    group(kKindTop, kKindTop + 2 * kKindPitch + kKindHeight, {"AUX Mode", "AUX模式"});

    // The band rows' labels in the column left of band 0, level with their rows. In GEQ mode
    // the row cover lies over the frequency, Q and gain labels.
    const auto row = [&](int top, int height, const Words& w) {
        b.Caption(QRect(kRowLabelLeft, top, kRowLabelRight - kRowLabelLeft, height), w, Qt::AlignRight);
    };
    row(kLabelTop, kLabelHeight, {"Band", "频段"});
    row(kFreqTop, kFieldHeight, {"Freq", "频率"});
    row(kQTop, kFieldHeight, {"Q", "Q值"});
    row(kGainTop, kFieldHeight, {"Gain", "增益"});
    row(kFaderTop, kFaderHeight, {"Level", "电平"});
    row(kLampTop - 2, kLampSize + 4, {"Work", "工作"});
}

}  // namespace

bool PaintBoard(const SkinEntry& e, QImage* img, QString* error)
{
    const QString layout = e.Option(QStringLiteral("layout"));
    const QString lang = e.Option(QStringLiteral("lang"), QStringLiteral("en"));
    if (lang != QLatin1String("en") && lang != QLatin1String("cn"))
        return *error = QStringLiteral("lang must be en or cn"), false;
    const std::map<QString, QSize> sizes = {
        {QStringLiteral("level"), QSize(LevelLayout::kBackWidth, LevelLayout::kBackHeight)},
        {QStringLiteral("address"), QSize(AdvLayout::kBackWidth, AdvLayout::kBackHeight)},
        {QStringLiteral("input"), QSize(InputLayout::kBackWidth, InputLayout::kBackHeight)},
    };
    const auto size = sizes.find(layout);
    if (size == sizes.end())
        return *error = QStringLiteral("unknown layout \"%1\"").arg(layout), false;
    if (e.size != size->second)
        return *error = QStringLiteral("layout %1 is %2x%3").arg(layout).arg(size->second.width()).arg(size->second.height()),
               false;
    *img = Blank(e);
    img->fill(kGround);
    QPainter p(img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Board board(p, lang == QLatin1String("cn"));
    if (layout == QLatin1String("level"))
        DrawLevelPage(board, p);
    else if (layout == QLatin1String("input"))
        DrawInputPage(board);
    else
        DrawAdvSeting(board);
    if (!board.Error().isEmpty())
        return *error = board.Error(), false;
    return true;
}
