#pragma once

#include <QWidget>

#include "ui/controls_contract.h"
#include "ui/font_spec.h"

class QAbstractScrollArea;

namespace phrasecount::toolkit {

// What a form's stored layout sets on any control, in the same words on every controls
// layer.

// Places the control in its parent's client area, in pixels at 96 pixels per inch.
void Place(QWidget& control, int left, int top, int width, int height);

void SetFont(QWidget& control, FontSpec spec);

// What screen readers and UI automation call the control.
void Describe(QWidget& control, const char* name, const char* description);

void SetScrollBars(QAbstractScrollArea& pane, ScrollBars bars);

}  // namespace phrasecount::toolkit
