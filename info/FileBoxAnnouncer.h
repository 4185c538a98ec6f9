#pragma once

#include <QObject>

// What the file info box tells the rest of the program about its showing and closing. The box
// comes and goes (closing it deletes it with its state), so its announcements come from this
// object, which stays for the whole run; whoever keeps the primary folder-scan window connects
// to it, and the primary window's View > File Info Box tick follows.
class FileBoxAnnouncer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileBoxAnnouncer)

public:
    // The one announcer, made on first use (owned by the application object).
    [[nodiscard]] static FileBoxAnnouncer& instance();

signals:
    // The box was shown beside the frame (the frame's restore step, a folder-scan window's
    // focus loss) or, already showing, double-clicked back beside it. A folder-scan window's own
    // View > File Info Box shows it without this announcement: that window ticks itself.
    void shownBesideFrame();
    // The box was closed (its close button, a View menu, being minimised on its own).
    void closed();
    // The box was closed by the frame's save step while the program ends: nothing is to be
    // opened for it any more.
    void closedWithFrame();

private:
    explicit FileBoxAnnouncer(QObject* parent);
    ~FileBoxAnnouncer() override;
};
