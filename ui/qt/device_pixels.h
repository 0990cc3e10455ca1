#pragma once

#include <QPointF>

class QWidget;

namespace phrasecount::toolkit {

// How far, in logical pixels, a widget's origin is from the next whole device pixel down
// and to the right. At a fractional device pixel ratio (1.5) a widget at an odd logical
// place starts halfway into a device pixel; the style draws a one-pixel frame line along
// the widget's outer edge, and the rasteriser puts that line into the device pixel the
// edge cuts, which the widget shares with its parent and does not paint: the line is lost.
// A frame drawn this much further in lands on the widget's own first device pixel.
QPointF ShiftToWholeDevicePixel(const QWidget& widget);

}  // namespace phrasecount::toolkit
