#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The results box's find bar, below its text: what to look for, whether case matters, the next
// and previous match, a stop while a long search runs, and what the last search found.
// Enter finds the next match, Shift+Enter the previous one, Escape stops a search or closes.
class ReportFindBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportFindBar)

public:
    explicit ReportFindBar(QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    void setText(const QString& text);
    [[nodiscard]] bool matchCase() const;
    void focusText();
    // While a search runs on a helper: it says so and offers to stop.
    void setSearching(bool searching);
    void showOutcome(bool found, bool wrapped);
    [[nodiscard]] QString outcome() const;

signals:
    void nextWanted();
    void previousWanted();
    void stopWanted();
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QToolButton* m_stop;
    QLabel* m_outcome;
    bool m_searching = false;
};
