#pragma once

#include "common/widgets/LinkLabel.h"

#include <QPointer>
#include <QWidget>

class DriveAsk;
class IconExtracter;
class QLabel;

// The floating file info box, one for the whole program: icon, name and size of the item last
// handed to doFile, and an "Open" link. Ownerless tool window placed just right of the frame.
// Closing it unloads it with its state; the next address loads a fresh box. It ticks no menu
// itself: it announces its showing and closing through FileBoxAnnouncer.
class frmFile : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmFile)

public:
    // The box, loaded (hidden) on first address and after it was closed.
    [[nodiscard]] static frmFile* box();
    [[nodiscard]] static bool isLoaded();
    // Whether the box is loaded and shown; false when it is not loaded (it is not loaded then).
    [[nodiscard]] static bool isShown();

    // The only way to fill the box: `file` chooses icon and size, `Filename` is shown and kept as
    // the open target. Never shows, moves or ticks anything; a failing step is skipped. The open
    // target is set at once; icon and size ask the item's drive and show when it answers (a
    // newer fill drops the older answer), while waiting longer than a moment the caption says
    // so, and where the drive does not answer the caption shows the name alone and no icon.
    void doFile(const QString& file, const QString& Filename);
    // A tree click's fill: the same, but Open hands over the item's own host path, whatever the
    // current folder is then; the open target reads as that path's Windows spelling.
    void doFile(const QString& file, const QString& Filename, const QByteArray& openHostPath);

    // Load if needed, place beside the frame, show, announce shownBesideFrame (the primary
    // window's View > File Info Box is ticked for it), give the frame the focus.
    static void showBesideFrame();
    // Load if needed, place beside the frame and show, announcing nothing: a folder-scan
    // window's own View > File Info Box, which ticks that window's item, then gives the frame
    // the focus with focusFrame().
    static void openBesideFrame();
    // The last step of showing the box: the frame takes the focus.
    static void focusFrame();
    // Closes the box if it is loaded; its Unload announces `closed`.
    static void unload();
    // The frame's Load step: shows the box when "ShowFileBox" reads true (any text but "False").
    static void restoreAtFrameLoad();
    // The frame's Unload and Terminate step: stores "ShowFileBox" and closes the box, announcing
    // closedWithFrame.
    static void saveAtFrameUnload();

    // Moves the box just right of the frame, its top level with the frame's (outer edges), or
    // where that is off the screen, to the nearest place inside its available area, over the
    // frame (FileBoxPlace). Under Wayland the compositor places the box, as nobody's transient.
    void placeBesideFrame();

    // Controls, under the names the program's forms have always used.
    LinkLabel* Label3 = nullptr;  // the "Open" link
    IconExtracter* IconExtracter1 = nullptr;
    QLabel* Label2 = nullptr;  // the open target, never visible
    QLabel* Label1 = nullptr;  // the info caption

    // "Open": hands the open target to the desktop once its drive says it is there; "Unable to
    // open file" when that fails, a message naming it when its drive does not answer.
    void Label3_Click();
    // Gives up the wait for the facts of the item last filled in (the folder-scan window's own
    // Escape): the caption keeps its name alone, the icon is blank. Nothing when none waits.
    void giveUp();
    // True while the box waits for the facts of the item last filled in.
    [[nodiscard]] bool isWaiting() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Facts;
    frmFile();
    ~frmFile() override;
    void Form_Load();
    void Form_Unload();
    void Form_DblClick();
    // Closes the loaded box; its Unload announces `closed`, or closedWithFrame when
    // `withFrame` (the frame's own closing, which must not reopen the primary window).
    static void closeLoaded(bool withFrame);
    void stopFollowingFrame();
    void showAgainWithoutFocus();
    void askFacts(const QString& file, const QString& Filename);
    void showFacts(const QString& Filename, const Facts& facts);
    void showWithoutFacts(const QString& Filename);
    void showWaiting();
    void endWaiting();

    // The host path "Open" hands over; empty: the open target's text, resolved as a Windows path.
    QByteArray m_openHostPath;
    bool m_unloadWithFrame = false;
    // Shown by the program where the compositor activates what it shows: the box's first
    // activation goes back to the frame.
    bool m_handsKeyboardBack = false;
    // The frame while it was not yet on screen when the box was placed beside it.
    QPointer<QWidget> m_followedFrame;

    DriveAsk* m_factsAsk = nullptr;  // the icon and size of the item last filled in
    DriveAsk* m_openAsk = nullptr;   // whether the item "Open" hands over is there
    QString m_waitingName;           // the name whose facts are asked
    QString m_captionBeforeWait;     // kept where the answer brings no size
    bool m_showsWaiting = false;     // the caption says that the box waits
    QRect m_captionPlace;            // the caption's own place, while it says so
};
