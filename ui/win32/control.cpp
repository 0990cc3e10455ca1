#include "control.h"

#include <initguid.h>
#include <oleacc.h>

#include <stdexcept>
#include <string>

#include "form.h"
#include "gbk_wide.h"

namespace phrasecount::toolkit {
namespace {

HFONT CreateFontWith(const std::wstring& face, int height, BYTE charset) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charset;
    font.lfQuality = DEFAULT_QUALITY;
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

// Whether the font is the face asked for, and whether it has a glyph for Chinese.
void Inspect(HFONT font, const std::wstring& face, bool& is_face, bool& has_chinese) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, got);
    WORD glyph = 0xFFFF;
    GetGlyphIndicesW(dc, L"\x540C", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);  // 同
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    is_face = lstrcmpiW(got, face.c_str()) == 0;
    has_chinese = glyph != 0xFFFF;
}

// The face asked for, drawing Chinese through the fonts the system links to it, as
// Windows links CJK fonts to Tahoma. Where the system lacks the face and what stands in
// for it has no Chinese (Wine outside a Chinese locale), no font would draw the GBK text:
// the face is asked for again for the Simplified Chinese character set, which makes the
// system pick a font that has it.
HFONT CreateUiFont(const FontSpec& spec, int height) {
    const std::wstring face = WideFromUtf8(spec.face);
    const HFONT font = CreateFontWith(face, height, DEFAULT_CHARSET);
    bool is_face = true;
    bool has_chinese = true;
    Inspect(font, face, is_face, has_chinese);
    if (is_face || has_chinese) return font;
    DeleteObject(font);
    return CreateFontWith(face, height, GB2312_CHARSET);
}

}  // namespace

TWinControl::~TWinControl() {
    ReleaseHandle();
    if (hfont_ != nullptr) DeleteObject(hfont_);
}

void TWinControl::ReleaseHandle() {
    if (hwnd_ == nullptr) return;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    if (class_proc_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(class_proc_));
    }
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

void TWinControl::RecreateHandle(DWORD style, DWORD ex_style) {
    wchar_t window_class[64] = {};
    GetClassNameW(hwnd_, window_class, 64);
    const HWND parent = GetParent(hwnd_);
    const HWND after = GetWindow(hwnd_, GW_HWNDPREV);
    ReleaseHandle();
    const HWND hwnd = CreateWindowExW(ex_style, window_class, L"", style, 0, 0, 0, 0, parent,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) throw std::runtime_error("Error creating window");
    AdoptHandle(hwnd);
    SetWindowPos(hwnd_, after != nullptr ? after : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ApplyDpi(dpi_);
}

void TWinControl::CreateHandle(TForm* parent, const wchar_t* window_class, DWORD style,
                               DWORD ex_style) {
    HWND parent_hwnd = parent != nullptr ? parent->Handle() : nullptr;
    if (parent_hwnd != nullptr) style |= WS_CHILD;
    const HWND hwnd = CreateWindowExW(ex_style, window_class, L"", style, 0, 0, 0, 0, parent_hwnd,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) throw std::runtime_error("Error creating window");
    AdoptHandle(hwnd);
    if (parent != nullptr) {
        dpi_ = parent->Dpi();
        parent->AddControl(*this);
    }
}

void TWinControl::AdoptHandle(HWND hwnd) {
    hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    class_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

LRESULT CALLBACK TWinControl::SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (control == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    return control->WindowProc(message, wparam, lparam);
}

LRESULT TWinControl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefaultProc(message, wparam, lparam);
}

LRESULT TWinControl::DefaultProc(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(class_proc_, hwnd_, message, wparam, lparam);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    bounds_ = {left, top, width, height};
    placed_ = true;
    ApplyDpi(dpi_);
}

void TWinControl::SetFontSpec(FontSpec spec) {
    font_ = spec;
    has_own_font_ = true;
    ApplyDpi(dpi_);
}

void TWinControl::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    if (placed_) {
        SetWindowPos(hwnd_, nullptr, Scaled(bounds_.left), Scaled(bounds_.top),
                     Scaled(bounds_.right), Scaled(bounds_.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Every control is sent its font: the system's default font squeezes Chinese.
    const HFONT created = CreateUiFont(font_, Scaled(font_.height));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(created), TRUE);
    if (hfont_ != nullptr) DeleteObject(hfont_);
    hfont_ = created;
}

void Place(TWinControl& control, int left, int top, int width, int height) {
    control.SetBounds(left, top, width, height);
}

void SetFont(TWinControl& control, FontSpec spec) { control.SetFontSpec(spec); }

void Describe(TWinControl& control, const char* name, const char* description) {
    // Dynamic annotation: the system's accessibility layer answers for the control with
    // these texts. Without COM or the service, the control goes without.
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
        return;
    }
    std::wstring wide_name = WideFromUtf8(name);
    std::wstring wide_description = WideFromUtf8(description);
    services->SetHwndPropStr(control.Handle(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_NAME, wide_name.data());
    services->SetHwndPropStr(control.Handle(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_DESCRIPTION, wide_description.data());
    services->Release();
}

}  // namespace phrasecount::toolkit
