#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "ui/font_spec.h"

// What TForm1 and the program's start need of a controls layer, and all they may use of
// it: each layer (ui/qt/ on Debian, ui/win32/ on Windows) must meet these, which
// ui/controls.h checks as it picks one, so that a call one layer has and the other lacks
// fails in the build where it is made, not only in the other system's.
namespace phrasecount::toolkit {

// What a form's stored layout gives a pane.
enum class ScrollBars { None, Vertical };

}  // namespace phrasecount::toolkit

namespace phrasecount::toolkit::contract {

// Anything the form's stored layout places: where, in which font, and what screen readers
// call it (free functions of the layer, found by the control's namespace).
template <class T>
concept Control = requires(T& control, FontSpec font) {
    Place(control, 0, 0, 0, 0);
    SetFont(control, font);
    Describe(control, "", "");
};

template <class T>
concept Form = Control<T> && requires(T& form, std::function<void()> handler) {
    form.OnCreate = handler;
    form.DoCreate();
    form.SetClientBounds(0, 0, 0, 0);
    form.SetCaption(std::string_view());
};

// OnClick's exceptions go to the application's handler (RunEventHandler).
template <class T>
concept Button = Control<T> && requires(T& button, std::function<void()> handler) {
    button.OnClick = handler;
    button.SetCaption(std::string_view());
};

// The phrase box: GBK bytes in, GBK bytes out.
template <class T>
concept TextBox = Control<T> && requires(T& box, const T& read) {
    box.SetText(std::string_view());
    { read.GetText() } -> std::same_as<std::string>;
};

// A pane takes a text by the pane rules (lookup/pane_text.h) or refuses it whole.
template <class T>
concept Pane = Control<T> && requires(T& pane, const T& read, ScrollBars bars) {
    { pane.SetText(std::string_view()) } -> std::same_as<bool>;
    { read.GetText() } -> std::same_as<std::string>;
    SetScrollBars(pane, bars);
};

template <class T>
concept LogPane = Pane<T> && requires(T& pane) {
    pane.AppendLine(std::string_view());
};

template <class T>
concept ListBox = Control<T> && requires(T& list, const T& read, std::string text) {
    { read.Count() } -> std::same_as<int>;
    { read.Item(0) } -> std::same_as<std::string>;
    list.Clear();
    { list.Add(text) } -> std::same_as<bool>;
    { list.AddPhrases(text) } -> std::same_as<bool>;
    list.BeginUpdate();
    list.EndUpdate();
    list.SetItemHeight(0);
};

template <class T>
concept Application = requires(T& application, const T& read, std::exception_ptr error) {
    application.Initialize();
    { T::HasDisplay() } -> std::same_as<bool>;
    { application.Run() } -> std::same_as<int>;
    application.ProcessMessages();
    { read.Title() } -> std::same_as<std::string>;
    application.HandleException(error);
    application.Finalize();
};

// The task-bar entry's bar.
template <class T>
concept LauncherProgress = requires(T& progress) {
    progress.Show(0.5);
    progress.Clear();
};

// The log pane's context menu, made by TForm1 for its log pane, the phrase file's path and
// whether a path is the run's journal (which Save Log As must not replace).
template <class T, class Pane>
concept LogPaneMenu = std::constructible_from<T, Pane&, std::function<std::string()>,
                                              std::function<bool(const std::string& path)>> &&
    requires(T& menu) {
    menu.SaveLogAs();
    menu.OpenRunsFolder();
};

}  // namespace phrasecount::toolkit::contract
