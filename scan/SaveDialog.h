#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The folder-scan window's common save dialog: the caller sets title, start folder, the filter
// text ("Name (*.ext)|*.ext|..." pairs) and the filter index, then ShowSave. Afterwards FilterIndex
// is the 1-based choice the user left selected, or 0 when the dialog was cancelled, and Filename
// the chosen file (see SaveFileDialog::chosenFile: a Windows path, or a host path "/…" for a file
// that no drive holds). InitDir is a Windows path. The dialog keeps its last Filename from one
// use to the next.
class SaveDialog : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveDialog)

public:
    explicit SaveDialog(QWidget* owner);

    QString DialogTitle;
    QString InitDir;
    QString Filter;
    int FilterIndex = 0;
    QString Filename;

    void ShowSave();

    // The display names of the filter's choices, in order ("Text File (*.txt)", ...).
    [[nodiscard]] QStringList filterNames() const;

    // Who answers ShowSave: the user, in Qt's save dialog, unless another answerer was given.
    // An answerer sets Filename and FilterIndex (0 for a cancel) on the dialog it is given.
    class Answerer {
    public:
        virtual ~Answerer() = default;
        virtual void answer(SaveDialog& dialog) = 0;
    };
    // nullptr: the user again. The answerer must outlive its use.
    void setAnswerer(Answerer* answerer) { m_answerer = answerer; }

private:
    void askTheUser();

    QWidget* m_owner;
    Answerer* m_answerer = nullptr;
};
