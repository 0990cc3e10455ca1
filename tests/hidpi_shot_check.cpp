// Reads two screenshots of the main window, taken at device pixel ratio 1 and 2, and
// checks that the second is the first at twice the density: every control where the
// layout puts it, in logical pixels times the ratio, and text drawn at the finer grid
// rather than blown up. Prints what it finds; the exit status says whether all held.
#include <QGuiApplication>
#include <QImage>
#include <QRect>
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
    int ratio;

    QRect Device(QRect logical) const {
        return {logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                logical.height() * ratio};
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

void CheckLayout(const Shot& shot) {
    const std::string at = " at ratio " + std::to_string(shot.ratio);
    Check(shot.image.width() >= kClientWidth * shot.ratio &&
              shot.image.height() >= kClientHeight * shot.ratio,
          "the screen holds the whole window" + at);
    if (failures > 0) return;
    const QRgb background =
        shot.image.pixel(shot.Device({kClientWidth - 2, kClientHeight - 2, 1, 1}).topLeft());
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
}

}  // namespace

int main(int argc, char** argv) {
    // The window's size for the script that checks it on the screen.
    if (argc == 2 && std::string(argv[1]) == "--client-size") {
        std::printf("%dx%d\n", kClientWidth, kClientHeight);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SHOT-AT-1.png SHOT-AT-2.png\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Shot one{QImage(QString::fromLocal8Bit(argv[1])), 1};
    const Shot two{QImage(QString::fromLocal8Bit(argv[2])), 2};
    if (one.image.isNull() || two.image.isNull()) {
        std::fprintf(stderr, "cannot read the screenshots\n");
        return 2;
    }
    CheckLayout(one);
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
