#pragma once

#include "platform/DirectoryReader.h"
#include "platform/WinPath.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>

// A folder list: its open folder with that folder's parents above it, from the drive's root
// down, and the open folder's sub-folders below it, indented one step further, in the order NTFS
// lists them. Double-clicking an entry (or Enter on it) opens that folder; a single click only
// highlights it. Links are files, not sub-folders, and hidden (dot) folders are not listed.
class DirListBox : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirListBox)

public:
    explicit DirListBox(QWidget* parent = nullptr);
    ~DirListBox() override;

    // The open folder's full path: "C:\" for a root, "C:\a\b" otherwise.
    [[nodiscard]] QString path() const { return m_open.windowsPath(); }
    // Opens the folder a Windows path names (relative texts against the current folder). Throws
    // Failure: 75 for a drive that does not exist, 76 for a missing folder, a file or a folder
    // that may not be read, 68/71/57 for a drive that does not answer. The list is then
    // unchanged.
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

    // What the open-folder entry and the sub-folder entries are shown as (for tests).
    [[nodiscard]] QStringList entryTexts() const;
    [[nodiscard]] QStringList subFolderTexts() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    void open(const ResolvedPath& folder);
    void fill(const ResolvedPath& folder, const QStringList& children, bool readable);
    void openEntry(QTreeWidgetItem* item);
    [[nodiscard]] ResolvedPath pathOfEntry(const QTreeWidgetItem* item) const;

    ResolvedPath m_open;
    QTreeWidgetItem* m_openItem = nullptr;
    const DirectoryReader::Kind* m_readers = &DirectoryReader::Kind::host();
};
