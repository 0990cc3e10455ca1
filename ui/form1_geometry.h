#pragma once

// Where the main window's controls sit, in logical pixels of its client area (the layout
// is made for 96 pixels per inch). The window and the screenshot check take the numbers
// from here; the layout test writes them out again, so that a wrong one here fails it.
namespace phrasecount::form1 {

struct Bounds {
    int left, top, width, height;
};

inline constexpr int kClientWidth = 688;
inline constexpr int kClientHeight = 607;

inline constexpr Bounds kButton1{439, 8, 97, 65};
inline constexpr Bounds kMemo2{191, 79, 489, 274};
inline constexpr Bounds kEdit1{191, 8, 226, 66};
inline constexpr Bounds kListBox1{8, 8, 177, 593};
inline constexpr Bounds kMemo1{192, 360, 489, 241};
inline constexpr Bounds kButton2{544, 8, 89, 65};

}  // namespace phrasecount::form1
