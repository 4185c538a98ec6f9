#pragma once

#include "platform/WinPath.h"

#include <optional>

#include <QIcon>
#include <QString>
#include <QWidget>

// A small square control that draws in itself the icon of a path or of a drive, taken from the
// desktop's icon theme, the MIME database and Qt's file icon provider. Paths are Windows paths
// (resolved against the program's current folder). A path that does not exist, or a text that
// is no path, leaves the control blank.
class IconExtracter : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconExtracter)

public:
    explicit IconExtracter(QWidget* parent = nullptr);
    ~IconExtracter() override;

    // Draws the icon of the file or folder the path names; a drive text ("c:", "c:\") draws
    // that drive's icon. The argument is taken by reference, as the control always did; it is
    // not changed. May wait on the drive: a window runs it as lookUp() off its own thread and
    // show() on it.
    void ShowPathIcon(QString& path);

    // What a path's icon is made from, found without drawing anything: on any thread, and may
    // wait on the drive (the item's status, its MIME type by content).
    struct PathFacts {
        enum class Kind { Blank, Drive, Folder, File } kind = Kind::Blank;
        QString drive;     // the drive text, for Kind::Drive
        QString mimeIcon;  // the MIME type's icon names, for a folder or file
        QString mimeGenericIcon;
    };
    [[nodiscard]] static PathFacts lookUp(const QString& path);
    // The same for a path resolved already, on the thread that owns the current folders
    // (nothing: it names no item), so that the lookup on another thread reads none of them.
    [[nodiscard]] static PathFacts lookUp(const QString& path,
                                          const std::optional<ResolvedPath>& resolved);
    void show(const PathFacts& facts);
    // Draws the icon of the drive whose letter starts the text ("d:" or "d: [/media/usb]").
    void ShowDriveIcon(QString drive);

    // What the control shows: the theme name of its icon ("text-plain", "drive-harddisk", ...),
    // empty while blank. For tests and tool tips.
    [[nodiscard]] QString iconName() const { return m_iconName; }
    [[nodiscard]] bool isBlank() const { return m_icon.isNull(); }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void display(const QIcon& icon, const QString& name);
    void clear();

    QIcon m_icon;
    QString m_iconName;
};
