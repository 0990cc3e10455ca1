#pragma once

#include <QString>

namespace phrasecount {

// A run's progress on the program's task-bar entry, through the launcher-entry signal
// that KDE's and GNOME's docks read. Without a session bus it quietly does nothing.
class LauncherProgress {
  public:
    explicit LauncherProgress(QString desktop_id = QStringLiteral("phrasecount.desktop"));

    // fraction: from 0 (nothing done) to 1 (all done).
    void Show(double fraction);
    void Clear();

  private:
    void Send(bool visible, double fraction);

    QString app_uri_;
};

}  // namespace phrasecount
