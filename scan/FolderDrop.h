#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

// Folders dragged from a file manager onto a folder-scan window: a dropped folder is written
// into the path box in its Windows spelling, a dropped file gives the folder that holds it.
// Every other drag is refused over the whole window (the system's no-drop cursor), except text
// dragged within or onto the results box, which stays an edit of the report there.
// The drop is always taken as a copy: a file manager deletes what a target takes as a move.
// While the window is busy (a scan runs) every drag is refused everywhere on it, the results
// box's text drags too: the report is being written, and the source keeps what it dragged.
class FolderDrop : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderDrop)

public:
    using Writer = std::function<void(const QString& windowsFolder)>;
    using BusyCheck = std::function<bool()>;

    // Watches `window` and every widget in it that takes drops; `write` receives the folder of
    // each accepted drop, just after the drop was answered (the window writes it into its path
    // box, which runs the path check).
    // `reportEditor` keeps its own text drops. `busy` is asked at every step of a drag; while it
    // answers true, the drag is refused. Owned by `window`.
    FolderDrop(QWidget* window, QWidget* reportEditor, Writer write, BusyCheck busy);

    // The folder a drag names, as a Windows path: the first of its URLs (or its text, when that
    // is a file address), when that is a local file or folder on one of the program's drives.
    // Empty for anything else.
    [[nodiscard]] static QString folderOf(const QMimeData* data);
    // True when a drag offers an address: URLs, or a text that is a file address.
    [[nodiscard]] static bool offersAddress(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Accepts the drag as a copy when it names a folder; false (the drag refused) otherwise.
    static bool acceptAsCopy(QDropEvent* event, const QString& folder);

    QWidget* m_reportEditor;
    Writer m_write;
    BusyCheck m_busy;
    // The folder of the drag in progress, worked out when it enters a widget, so that moving
    // the pointer costs no look at the disk.
    QString m_dragFolder;
};
