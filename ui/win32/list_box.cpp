#include "list_box.h"

#include <utility>

#include "gbk_wide.h"
#include "ui/shared/list_rules.h"

namespace phrasecount::toolkit {

TListBox::TListBox(TForm* parent) {
    CreateHandle(parent, L"LISTBOX",
                 WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NODATA | LBS_OWNERDRAWFIXED |
                     LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                 WS_EX_CLIENTEDGE);
    SetItemHeight(item_height_);
}

int TListBox::Count() const { return static_cast<int>(items_.size()); }

std::string TListBox::Item(int index) const { return ListItem(items_, index); }

void TListBox::Clear() {
    items_.Clear();
    SyncCount();
}

bool TListBox::Add(std::string item) {
    if (!AddListItem(items_, item)) return false;
    if (updating_ == 0) SyncCount();
    return true;
}

bool TListBox::AddPhrases(std::string text) {
    const bool whole = AddListPhrases(items_, std::move(text));
    if (updating_ == 0) SyncCount();
    return whole;
}

void TListBox::BeginUpdate() {
    if (updating_++ == 0) SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
}

void TListBox::EndUpdate() {
    if (updating_ == 0 || --updating_ != 0) return;
    SyncCount();
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TListBox::SyncCount() { SendMessageW(hwnd_, LB_SETCOUNT, items_.size(), 0); }

void TListBox::SetItemHeight(int pixels) {
    item_height_ = pixels;
    SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, Scaled(pixels));
}

void TListBox::ApplyDpi(UINT dpi) {
    TWinControl::ApplyDpi(dpi);
    SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, Scaled(item_height_));
}

bool TListBox::OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= items_.size()) return true;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = item.rcItem;
    text.left += Scaled(2);
    const std::wstring shown = DisplayWide(items_[item.itemID]);
    DrawTextW(item.hDC, shown.c_str(), static_cast<int>(shown.size()), &text,
              DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
    return true;
}

LRESULT TListBox::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_VSCROLL &&
        (LOWORD(wparam) == SB_THUMBTRACK || LOWORD(wparam) == SB_THUMBPOSITION)) {
        // The message's position has 16 bits and wraps past 65,535 rows; the scroll bar's
        // own track position has all of them.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(hwnd_, SB_VERT, &info)) {
            SendMessageW(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(info.nTrackPos), 0);
            return 0;
        }
    }
    return TWinControl::WindowProc(message, wparam, lparam);
}

}  // namespace phrasecount::toolkit
