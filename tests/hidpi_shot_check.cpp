// Reads three screenshots of the main window, taken at device pixel ratio 1, 1.5 and 2,
// and checks that each shows the same window at its density: every control where the
// layout puts it, in logical pixels times the ratio, the framed controls' frames whole on
// all four sides (at 1.5 some edges fall between device pixels), and at 2 text drawn at
// the finer grid rather than blown up. Prints what it finds; the exit status says whether
// all held.
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/form1_geometry.h"

namespace {

using phrasecount::form1::kClientHeight;
using phrasecount::form1::kClientWidth;

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

struct Shot {
    QImage image;
    double ratio;
    std::string name;

    static int Floor(double device) { return static_cast<int>(std::floor(device)); }
    static int Ceil(double device) { return static_cast<int>(std::ceil(device)); }
    // The device pixels wholly inside a logical rectangle.
    QRect Device(QRect logical) const {
        const int left = Ceil(logical.x() * ratio);
        const int top = Ceil(logical.y() * ratio);
        return {left, top, Floor((logical.x() + logical.width()) * ratio) - left,
                Floor((logical.y() + logical.height()) * ratio) - top};
    }
    // The device pixels a logical rectangle touches, those it shares with its neighbours
    // included.
    QRect Touched(QRect logical) const {
        const int left = Floor(logical.x() * ratio);
        const int top = Floor(logical.y() * ratio);
        return {left, top, Ceil((logical.x() + logical.width()) * ratio) - left,
                Ceil((logical.y() + logical.height()) * ratio) - top};
    }
    // Whether every pixel of the logical square of side `side` at (x, y) passes.
    template <class Test>
    bool All(int x, int y, int side, Test test) const {
        const QRect r = Device({x, y, side, side});
        for (int py = r.top(); py <= r.bottom(); ++py) {
            for (int px = r.left(); px <= r.right(); ++px) {
                if (!test(image.pixel(px, py))) return false;
            }
        }
        return true;
    }
};

bool White(QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250; }

int Luminance(QRgb c) { return qGray(c); }

struct Ink {
    long ink = 0;   // pixels of text, edges included
    long dark = 0;  // pixels in the body of a stroke
    // The share of soft edge in the text's ink.
    double Soft() const {
        return ink == 0 ? 1.0 : static_cast<double>(ink - dark) / static_cast<double>(ink);
    }
};

Ink InkIn(const Shot& shot, QRect logical) {
    Ink result;
    const QRect r = shot.Device(logical);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const int l = Luminance(shot.image.pixel(x, y));
            if (l < 160) ++result.ink;
            if (l < 60) ++result.dark;
        }
    }
    return result;
}

// Logical places, from the window's layout.
struct Spot {
    const char* what;
    int x, y;
};
// Inside the panes, away from their text and scroll bar: the base colour.
const Spot kPaneInsides[] = {{"result pane", 200, 340},
                             {"log pane", 200, 590},
                             {"phrase list", 20, 585},
                             {"phrase box, above its text", 405, 11}};
// Between and beside the controls: the window's own background.
const Spot kGaps[] = {{"between phrase list and result pane", 187, 300},
                      {"between result and log pane", 400, 355},
                      {"between Go and STOP", 538, 30},
                      {"right of STOP", 650, 30},
                      {"right of the panes", kClientWidth - 5, 300}};
// A control's inside, `margin` pixels in from its edges.
QRect Inside(phrasecount::form1::Bounds b, int margin) {
    return {b.left + margin, b.top + margin, b.width - 2 * margin, b.height - 2 * margin};
}
const QRect kGo = Inside(phrasecount::form1::kButton1, 6);
const QRect kStop = Inside(phrasecount::form1::kButton2, 6);
const QRect kPhraseBox = Inside(phrasecount::form1::kEdit1, 3);

QRgb Background(const Shot& shot) {
    return shot.image.pixel(shot.Device({kClientWidth - 2, kClientHeight - 2, 1, 1}).topLeft());
}

// The frames the style draws around the text boxes: one line, darker than the window and
// the boxes' white.
struct Framed {
    const char* what;
    phrasecount::form1::Bounds bounds;
};
const Framed kFramed[] = {{"result pane", phrasecount::form1::kMemo2},
                          {"log pane", phrasecount::form1::kMemo1},
                          {"phrase box", phrasecount::form1::kEdit1},
                          {"phrase list", phrasecount::form1::kListBox1}};

// Each side of the control's frame, a logical pixel wide, must show a frame line all along
// (its corners left out, which the phrase box rounds): every device pixel along the side
// has a dark one across it, in the device pixels that side's logical pixel touches.
void CheckFrames(const Shot& shot) {
    const std::string at = " at ratio " + shot.name;
    const int frame_below = qGray(Background(shot)) - 30;
    struct Side {
        const char* name;
        bool vertical;
        QRect band;  // logical
    };
    for (const Framed& f : kFramed) {
        const auto& b = f.bounds;
        const Side sides[] = {
            {"top", false, {b.left + 4, b.top, b.width - 8, 1}},
            {"bottom", false, {b.left + 4, b.top + b.height - 1, b.width - 8, 1}},
            {"left", true, {b.left, b.top + 4, 1, b.height - 8}},
            {"right", true, {b.left + b.width - 1, b.top + 4, 1, b.height - 8}},
        };
        for (const Side& side : sides) {
            const QRect r = shot.Touched(side.band);
            int gaps = 0;
            const int along = side.vertical ? r.height() : r.width();
            const int across = side.vertical ? r.width() : r.height();
            for (int i = 0; i < along; ++i) {
                bool dark = false;
                for (int j = 0; j < across && !dark; ++j) {
                    const QPoint p = side.vertical ? QPoint(r.left() + j, r.top() + i)
                                                   : QPoint(r.left() + i, r.top() + j);
                    dark = Luminance(shot.image.pixel(p)) < frame_below;
                }
                if (!dark) ++gaps;
            }
            Check(gaps == 0, std::string(f.what) + "'s " + side.name + " frame line is whole" + at +
                                 " (" + std::to_string(gaps) + " of " + std::to_string(along) +
                                 " pixels missing)");
        }
    }
}

void CheckLayout(const Shot& shot) {
    const std::string at = " at ratio " + shot.name;
    const bool whole = shot.image.width() >= std::ceil(kClientWidth * shot.ratio) &&
                       shot.image.height() >= std::ceil(kClientHeight * shot.ratio);
    Check(whole, "the screen holds the whole window" + at);
    if (!whole) return;
    const QRgb background = Background(shot);
    Check(!White(background), "the window's corner is not the panes' white" + at);
    for (const Spot& s : kPaneInsides) {
        Check(shot.All(s.x, s.y, 4, White), std::string(s.what) + " is white inside" + at);
    }
    const auto near_background = [background](QRgb c) {
        return std::abs(qRed(c) - qRed(background)) <= 3 &&
               std::abs(qGreen(c) - qGreen(background)) <= 3 &&
               std::abs(qBlue(c) - qBlue(background)) <= 3;
    };
    for (const Spot& s : kGaps) {
        Check(shot.All(s.x, s.y, 2, near_background),
              std::string(s.what) + " shows the window background" + at);
    }
    Check(InkIn(shot, kGo).ink > 0, "Go has its caption" + at);
    Check(InkIn(shot, kStop).ink > 0, "STOP has its caption" + at);
    CheckFrames(shot);
}

}  // namespace

int main(int argc, char** argv) {
    // The window's size for the script that checks it on the screen.
    if (argc == 2 && std::string(argv[1]) == "--client-size") {
        std::printf("%dx%d\n", kClientWidth, kClientHeight);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SHOT-AT-1.png SHOT-AT-1.5.png SHOT-AT-2.png\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Shot one{QImage(QString::fromLocal8Bit(argv[1])), 1, "1"};
    const Shot one_and_a_half{QImage(QString::fromLocal8Bit(argv[2])), 1.5, "1.5"};
    const Shot two{QImage(QString::fromLocal8Bit(argv[3])), 2, "2"};
    if (one.image.isNull() || one_and_a_half.image.isNull() || two.image.isNull()) {
        std::fprintf(stderr, "cannot read the screenshots\n");
        return 2;
    }
    CheckLayout(one);
    CheckLayout(one_and_a_half);
    CheckLayout(two);
    if (failures > 0) return 1;

    // The phrase box's large text: at twice the density its ink covers about four times
    // the pixels, and as its soft edges stay a pixel or so wide, their share of the ink
    // about halves. A picture blown up from the low density would keep that share, or
    // grow it when smoothed.
    const Ink low = InkIn(one, kPhraseBox);
    const Ink high = InkIn(two, kPhraseBox);
    std::printf("phrase box ink: %ld pixels (%.2f soft) at 1, %ld (%.2f soft) at 2\n", low.ink,
                low.Soft(), high.ink, high.Soft());
    Check(low.ink > 500, "the phrase box shows its text");
    const double area = static_cast<double>(high.ink) / static_cast<double>(low.ink);
    Check(area > 3.0 && area < 5.0, "the text covers four times the pixels at ratio 2");
    Check(high.Soft() < low.Soft() * 0.75, "the text is drawn at the finer grid");
    return failures == 0 ? 0 : 1;
}
