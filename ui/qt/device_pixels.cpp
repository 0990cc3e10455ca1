#include "device_pixels.h"

#include <QWidget>
#include <cmath>

namespace phrasecount::toolkit {

QPointF ShiftToWholeDevicePixel(const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    // The window's own origin is a whole device pixel of its backing store.
    const QPointF device = widget.mapTo(widget.window(), QPointF(0, 0)) * ratio;
    return {(std::ceil(device.x()) - device.x()) / ratio,
            (std::ceil(device.y()) - device.y()) / ratio};
}

}  // namespace phrasecount::toolkit
