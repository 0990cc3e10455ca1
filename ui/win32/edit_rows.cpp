#include "edit_rows.h"

#include <usp10.h>

#include <algorithm>
#include <vector>

#include "panes/row_cuts.h"

namespace phrasecount::toolkit {
namespace {

// A row measured as the box measures it: Uniscribe, with the fallback fonts it draws the
// characters its font lacks in.
class EditRow final : public panes::RowFit {
  public:
    EditRow(HDC dc, std::wstring_view line, int width) : dc_(dc), line_(line), width_(width) {}

    int Size() const override { return static_cast<int>(line_.size()); }
    bool IsBlank(int at) const override {
        return line_[static_cast<std::size_t>(at)] == L' ' ||
               line_[static_cast<std::size_t>(at)] == L'\t';
    }

    // A stretch at a time, twice as long until it is wider than the row: a row's characters
    // cost the row.
    int Fitting(int from) const override {
        for (int stretch = 256;; stretch *= 2) {
            const int length = std::min(stretch, Size() - from);
            SCRIPT_STRING_ANALYSIS analysis = nullptr;
            if (FAILED(ScriptStringAnalyse(dc_, line_.data() + from, length, length * 3 / 2 + 16,
                                           -1, SSA_GLYPHS | SSA_LINK | SSA_FALLBACK, 0, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, &analysis))) {
                return 1;
            }
            const SIZE* size = ScriptString_pSize(analysis);
            if (size != nullptr && size->cx <= width_ && length == Size() - from) {
                ScriptStringFree(&analysis);
                return length;
            }
            if (size != nullptr && size->cx <= width_) {
                ScriptStringFree(&analysis);
                continue;
            }
            int fit = 0;
            int trailing = 0;
            ScriptStringXtoCP(analysis, width_, &fit, &trailing);
            fit = std::clamp(fit, 0, length);
            // The characters before `fit` end at or before the edge.
            for (int x = 0; fit > 0; --fit) {
                if (SUCCEEDED(ScriptStringCPtoX(analysis, fit - 1, TRUE, &x)) && x <= width_) break;
            }
            ScriptStringFree(&analysis);
            return std::max(fit, 1);
        }
    }

  private:
    HDC dc_;
    std::wstring_view line_;
    int width_;
};

}  // namespace

std::wstring WithRowEnds(HWND edit, std::wstring text) {
    RECT view{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&view));
    const int width = view.right - view.left;
    if (width <= 0 || text.size() < static_cast<std::size_t>(panes::kShortestCutLine)) return text;
    std::vector<std::size_t> ends;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        if (end - start >= static_cast<std::size_t>(panes::kShortestCutLine)) {
            if (dc == nullptr) {
                dc = GetDC(edit);
                old = SelectObject(dc,
                                   reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
            }
            const EditRow row(dc, std::wstring_view(text).substr(start, end - start), width);
            for (const int at : panes::WrappedRowStarts(row)) {
                ends.push_back(start + static_cast<std::size_t>(at));
            }
        }
        start = end + 2;
    }
    if (dc != nullptr) {
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
    }
    if (ends.empty()) return text;
    std::wstring cut;
    cut.reserve(text.size() + ends.size() * kRowEnd.size());
    std::size_t from = 0;
    for (const std::size_t at : ends) {
        cut.append(text, from, at - from).append(kRowEnd);
        from = at;
    }
    cut.append(text, from);
    return cut;
}

std::wstring WithoutRowEnds(std::wstring_view text) {
    std::wstring plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find(kRowEnd, at);
        plain.append(text.substr(at, end == std::wstring_view::npos ? end : end - at));
        if (end == std::wstring_view::npos) break;
        at = end + kRowEnd.size();
    }
    return plain;
}

std::size_t ControlPlace(std::wstring_view control, std::size_t units) {
    std::size_t at = 0;
    for (std::size_t found = control.find(kRowEnd); found != std::wstring_view::npos;
         found = control.find(kRowEnd, found + kRowEnd.size())) {
        const std::size_t before = found - at;  // pane units up to this row end
        if (units <= before) break;
        units -= before;
        at = found + kRowEnd.size();
    }
    return std::min(at + units, control.size());
}

std::size_t PanePlace(std::wstring_view control, std::size_t place) {
    place = std::min(place, control.size());
    std::size_t units = place;
    for (std::size_t found = control.find(kRowEnd);
         found != std::wstring_view::npos && found < place;
         found = control.find(kRowEnd, found + kRowEnd.size())) {
        units -= std::min(place - found, kRowEnd.size());
    }
    return units;
}

}  // namespace phrasecount::toolkit
