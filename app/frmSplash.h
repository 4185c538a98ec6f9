#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QTimer;

// The splash: the coloured wordmark, maker and version over the frame for three seconds.
// Its Load opens the frame; its timer closes it, and nothing else does.
class frmSplash : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSplash)

public:
    // Creates the splash and runs its Load (which loads and shows the frame); not shown yet.
    static frmSplash* load();
    // The splash while it is open, else nullptr.
    [[nodiscard]] static frmSplash* instance();

    QGroupBox* Frame1 = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblCompanyProduct = nullptr;
    QLabel* lblPlatform = nullptr;
    QLabel* lblVersion = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    frmSplash();
    ~frmSplash() override;
    void Form_Load();
    void Timer1_Timer();
    static void sizeKeepingRightEdge(QLabel* label, int rightTwips);
    // Sets the five wordmark letters side by side, each after the previous one's drawn width.
    void placeWordmark();
    // The ink of a label's text, in the label's own coordinates.
    [[nodiscard]] static QRect inkOf(const QLabel* label);
    // The wordmark's first letter keeps its designed left edge; the letters' ink stays left of
    // the designed right edge of "Platform" and "Version" and is set this far apart (twips).
    static constexpr int wordmarkLeft = 480;
    static constexpr int wordmarkRight = 5520 + 1275;
    static constexpr int wordmarkGap = 90;
    QLabel* addLabel(const QString& text, int left, int top, const QFont& font,
                     const QColor& colour);
};
