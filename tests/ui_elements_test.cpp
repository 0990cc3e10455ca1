// The window's controls and the lookup run meet only in ui/window_elements.h: no control
// is one of the run's elements, and each of the window's elements fits the one place in
// RunElements that is meant for it. Checked as the tests compile.
#include <type_traits>

#include "lookup/elements.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/log_pane.h"
#include "ui/toolkit/result_pane.h"
#include "ui/window_elements.h"

namespace phrasecount {
namespace {

// Which of the run's elements a class is, as a bit each.
template <class T>
constexpr int kElementKinds = (std::is_convertible_v<T&, PhraseSource&> ? 1 : 0) |
                              (std::is_convertible_v<T&, TextPane&> ? 2 : 0) |
                              (std::is_convertible_v<T&, LogSink&> ? 4 : 0) |
                              (std::is_convertible_v<T&, PhraseDisplay&> ? 8 : 0) |
                              (std::is_convertible_v<T&, EventPump&> ? 16 : 0);

static_assert(kElementKinds<toolkit::TListBox> == 0);
static_assert(kElementKinds<toolkit::TResultPane> == 0);
static_assert(kElementKinds<toolkit::TLogPane> == 0);
static_assert(kElementKinds<toolkit::TEdit> == 0);
static_assert(kElementKinds<toolkit::TApplication> == 0);

static_assert(kElementKinds<PhraseListElement> == 1);
static_assert(kElementKinds<ResultPaneElement> == 2);
static_assert(kElementKinds<LogPaneElement> == 4);
static_assert(kElementKinds<PhraseBoxElement> == 8);
static_assert(kElementKinds<EventStepElement> == 16);

}  // namespace
}  // namespace phrasecount
