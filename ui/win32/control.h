#pragma once

#include <windows.h>

#include <memory>

#include "ui/controls_contract.h"
#include "ui/font_spec.h"

namespace phrasecount::toolkit {

class TForm;

// A window of the system's: a control, or a form. It keeps its place and font as the
// stored layout gives them (at 96 pixels per inch) and applies them at the window's
// density, again whenever the density changes. Its window procedure is ours (the system's
// class procedure runs behind it), so that each control can take the messages it needs.
class TWinControl {
  public:
    virtual ~TWinControl();
    TWinControl(const TWinControl&) = delete;
    TWinControl& operator=(const TWinControl&) = delete;

    HWND Handle() const { return hwnd_; }

    // Places the control in its parent's client area, in pixels at 96 pixels per inch.
    void SetBounds(int left, int top, int width, int height);
    void SetFontSpec(FontSpec spec);
    bool HasOwnFont() const { return has_own_font_; }

    // Places the window and sizes its font for this density (pixels per inch).
    virtual void ApplyDpi(UINT dpi);

    // The parent's WM_COMMAND and WM_DRAWITEM for this control, and its own messages.
    virtual void OnCommand(WORD /*code*/) {}
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

    UINT Dpi() const { return dpi_; }
    int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

  protected:
    TWinControl() = default;
    // Makes the window a child of the form (a top-level window when `parent` is null) of a
    // system class, and takes over its window procedure.
    void CreateHandle(TForm* parent, const wchar_t* window_class, DWORD style, DWORD ex_style);
    LRESULT DefaultProc(UINT message, WPARAM wparam, LPARAM lparam);
    void AdoptHandle(HWND hwnd);
    // A new window of the same class with other styles, in the old one's place, with its
    // place and font; its text is not kept. For styles the system reads only at creation.
    void RecreateHandle(DWORD style, DWORD ex_style);

    HWND hwnd_ = nullptr;

  private:
    void ReleaseHandle();
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    WNDPROC class_proc_ = nullptr;
    RECT bounds_{0, 0, 0, 0};  // left, top, width, height at 96 pixels per inch
    bool placed_ = false;
    FontSpec font_{"Tahoma", -11};
    bool has_own_font_ = false;
    HFONT hfont_ = nullptr;
    UINT dpi_ = 96;

    friend class TForm;
};

// What a form's stored layout sets on any control, in the same words on every controls
// layer.
void Place(TWinControl& control, int left, int top, int width, int height);
void SetFont(TWinControl& control, FontSpec spec);
// What screen readers and UI automation call the control.
void Describe(TWinControl& control, const char* name, const char* description);

}  // namespace phrasecount::toolkit
