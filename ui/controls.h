#pragma once

// The controls layer TForm1 is built on, with the same names and calls on both: Qt Widgets
// on Debian (ui/toolkit/), the system's own controls on Windows (ui/win32/).
#ifdef _WIN32
#include "ui/win32/application.h"
#include "ui/win32/button.h"
#include "ui/win32/control.h"
#include "ui/win32/edit.h"
#include "ui/win32/error_box.h"
#include "ui/win32/form.h"
#include "ui/win32/launcher_progress.h"
#include "ui/win32/list_box.h"
#include "ui/win32/log_pane.h"
#include "ui/win32/log_pane_menu.h"
#include "ui/win32/result_pane.h"
#else
#include "ui/launcher_progress.h"
#include "ui/log_pane_menu.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/error_box.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/log_pane.h"
#include "ui/toolkit/result_pane.h"
#endif
