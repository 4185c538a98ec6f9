#pragma once

#include "platform/DirectoryReader.h"
#include "platform/Failure.h"
#include "platform/WinPath.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>

class DriveAsk;
class QLabel;

// A folder list: its open folder with that folder's parents above it, from the drive's root
// down, and the open folder's sub-folders below it, indented one step further, in the order NTFS
// lists them. Double-clicking an entry (or Enter on it) opens that folder; a single click only
// highlights it. Links are files, not sub-folders, and hidden (dot) folders are not listed.
//
// Listing a folder may wait on its drive: the list asks, and fills itself when the answer comes,
// one folder at a time (opening another drops the answer for the one before). While it waits
// longer than a moment it says so; Escape gives the wait up. A drive that does not answer leaves
// the folder's own entries without sub-folders, and one message box says so.
class DirListBox : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirListBox)

public:
    explicit DirListBox(QWidget* parent = nullptr);
    ~DirListBox() override;

    // The open folder's full path: "C:\" for a root, "C:\a\b" otherwise.
    [[nodiscard]] QString path() const { return m_open.windowsPath(); }
    // Opens the folder a Windows path names (relative texts against the current folder), once
    // its drive has listed it: listed() then, or openFailed() with the failure (75 for a drive
    // that does not exist, 76 for a missing folder, a file or a folder that may not be read,
    // 68/71/57 for a drive that cannot be read), the list unchanged. Both come later, never
    // inside this call.
    void setPath(const QString& text);
    // Shows a drive's root as the open folder without listing it, for a drive that cannot be
    // read (no medium): the list stays usable and says so under the root.
    void showUnreadableDrive(QChar drive);

    // The kind of reader the list reads folders with: the host's unless given. It must outlive
    // the list.
    void setReaders(const DirectoryReader::Kind& readers) { m_readers = &readers; }

    // The names of a folder's sub-folders in NTFS order (hidden ones left out), read through the
    // file-system object. Throws Failure as setPath does. May wait on the drive: the list runs
    // it off its window's thread.
    [[nodiscard]] static QStringList subFolders(
        const ResolvedPath& folder,
        const DirectoryReader::Kind& readers = DirectoryReader::Kind::host());

    // Whether a folder's listing is awaited.
    [[nodiscard]] bool isWaiting() const;
    // Gives the listing awaited up: the list shows that folder's own entries, without
    // sub-folders, and says nothing more (listed() follows).
    void giveUp();

    // What the open-folder entry and the sub-folder entries are shown as (for tests).
    [[nodiscard]] QStringList entryTexts() const;
    [[nodiscard]] QStringList subFolderTexts() const;

signals:
    // The folder asked for last is shown: listed, or without its sub-folders because its drive
    // did not answer or its wait was given up, or (an entry that could not be opened) the
    // folder the list went back to.
    void listed();
    // A folder asked for with setPath() could not be opened; the list is as it was.
    void openFailed(const Failure& failure);
    // The listing awaited has waited more than a moment (the list says so).
    void waitingLong();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    // Who asked for the folder being listed, and so what its failure leads to: the owner hears
    // of it; an entry the user opened is said to be gone, and the list goes back to its open
    // folder, else to the drive's root, else to the drive shown as unreadable.
    enum class Asker { Owner, Entry, EntryBack, EntryRoot };
    void open(const ResolvedPath& folder, Asker asker);
    void listedFolder(const ResolvedPath& folder, const QStringList& children);
    void failedFolder(Asker asker, const Failure& failure);
    void notAnswered(const ResolvedPath& folder);
    void fill(const ResolvedPath& folder, const QStringList& children, const QString& note = {});
    void openEntry(QTreeWidgetItem* item);
    [[nodiscard]] ResolvedPath pathOfEntry(const QTreeWidgetItem* item) const;

    ResolvedPath m_open;
    QTreeWidgetItem* m_openItem = nullptr;
    const DirectoryReader::Kind* m_readers = &DirectoryReader::Kind::host();
    DriveAsk* m_ask = nullptr;
    QLabel* m_waitNote = nullptr;  // over the entries while a listing waits long
    ResolvedPath m_asked;          // the folder being listed
    int m_openings = 0;  // counts setPath() calls: a failure queued for an older one is dropped
};
