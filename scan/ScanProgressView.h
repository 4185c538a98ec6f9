#pragma once

#include <QTimer>
#include <QWidget>

class FolderScan;
class QBoxLayout;
class QLabel;
class QPushButton;

// What a folder-scan window shows in its emptied tree while the walk runs: the folders and files
// found so far, the name of the folder being read, and how to stop (Escape, or its Stop button),
// centred in the tree's area and read again a few times a second. It goes as soon as the walk
// has finished, before the tree is filled or any box comes up. A stopped walk leaves it saying
// so until the next scan begins (or its owner removes it, when the path box is edited).
// Nothing of it reaches the report, the caption or a saved file.
class ScanProgressView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScanProgressView)

public:
    // Shows over `area` (the tree's viewport) the progress of `scan`'s running walk.
    ScanProgressView(QWidget* area, FolderScan& scan);

    // The text shown: the progress, or that the scan was stopped.
    [[nodiscard]] QString text() const;
    [[nodiscard]] QPushButton* stopButton() const { return m_stop; }

    // The text for a progress, as shown.
    [[nodiscard]] static QString textOf(qint64 folders, qint64 files, const QString& folder);
    [[nodiscard]] static QString stoppedText();

    static constexpr int refreshMs = 200;

    // Hides the view at once and deletes it soon after (the path box's edit calls it too).
    void remove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showStopped();
    void fitToArea();

    const FolderScan& m_scan;
    QLabel* m_text;
    QWidget* m_stopRow;
    QBoxLayout* m_row;
    QPushButton* m_stop;
    QTimer m_timer;
};
