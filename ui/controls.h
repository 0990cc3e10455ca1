#pragma once

// The controls layer TForm1 is built on, with the same names and calls on both: Qt Widgets
// on Debian (ui/qt/), the system's own controls on Windows (ui/win32/).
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
#include "ui/qt/application.h"
#include "ui/qt/button.h"
#include "ui/qt/control.h"
#include "ui/qt/edit.h"
#include "ui/qt/error_box.h"
#include "ui/qt/form.h"
#include "ui/qt/launcher_progress.h"
#include "ui/qt/list_box.h"
#include "ui/qt/log_pane.h"
#include "ui/qt/log_pane_menu.h"
#include "ui/qt/result_pane.h"
#endif

#include "ui/controls_contract.h"

// The layer picked above meets the one contract (both builds check theirs).
namespace phrasecount::toolkit::contract {
static_assert(Application<TApplication>);
static_assert(Form<TForm>);
static_assert(Button<TButton>);
static_assert(TextBox<TEdit>);
static_assert(ListBox<TListBox>);
static_assert(LogPane<TLogPane>);
static_assert(Pane<TResultPane>);
static_assert(LauncherProgress<phrasecount::LauncherProgress>);
static_assert(LogPaneMenu<phrasecount::LogPaneMenu, TLogPane>);
}  // namespace phrasecount::toolkit::contract
