#pragma once

#include <QDialog>

class QLabel;

// The About box: modal, owned by the frame; a hidden gesture on its icon opens the credits.
// Each opening loads it afresh; closing it unloads it. Only eggKey outlives it.
class frmAbout : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAbout)

public:
    // About > About: loads the box, shows it modal over the frame, returns when it is closed.
    static void showModal();
    // Loads the single instance if it is not loaded (its Load runs then); shows nothing.
    static frmAbout* load();
    [[nodiscard]] static frmAbout* instanceIfLoaded();

    // The gesture's state: F12 makes it 1, F10 2, any other key on the icon 0. It belongs to the
    // form, not to its window, so closing and reopening the box keeps it.
    static inline qint16 eggKey = 0;

    // The modifier-state number of a press: Shift 1, Ctrl 2, Alt 4, added up.
    [[nodiscard]] static int modifierNumber(Qt::KeyboardModifiers modifiers);

    // Controls, under the names the program's forms have always used.
    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    // The maker's host name, a LinkLabel: a click, or Enter or Space once Tab has reached it from
    // the icon, opens the maker's home page.
    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;  // the maker's logo

    // Where a label's text is drawn, in the box's coordinates.
    [[nodiscard]] static QRect drawnTextRect(const QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int logoLeft = 2400;  // twips, as designed

    explicit frmAbout(QWidget* owner);
    ~frmAbout() override;

    void Form_Load();
    void keepLogoClearOfTexts();
    void picIcon_KeyDown(int key);
    void picIcon_MouseDown(Qt::KeyboardModifiers modifiers);
    void Label1_Click();
};
