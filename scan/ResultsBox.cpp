#include "ResultsBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// Scintilla's own accessible interface counts every character up to the caret on each update,
// which costs a second per keystroke at the end of a big report. While no assistive technology
// is listening, the box gets a plain widget interface instead; when one is (QAccessible::isActive
// at the moment the interface is made), Scintilla's full interface is used.
QAccessibleInterface* lightAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("ResultsBox") || QAccessible::isActive())
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? new QAccessibleWidget(widget, QAccessible::EditableText) : nullptr;
}

}  // namespace

void ResultsBox::installAccessibility() {
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(lightAccessibleFactory);
    installed = true;
}

// The factory goes in before the editor's base class is built, which installs one of its own.
ResultsBox::ResultsBox(QWidget* parent) : QsciScintilla((installAccessibility(), parent)) {
    // A document without styles: a report needs none and saves a byte per character.
    const long document = send(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE);
    send(SCI_SETDOCPOINTER, 0, document);
    send(SCI_RELEASEDOCUMENT, 0, document);

    setUtf8(true);
    setWrapMode(QsciScintilla::WrapNone);
    setEolMode(QsciScintilla::EolUnix);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, 1);
    send(SCI_SETMODEVENTMASK, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

ResultsBox::~ResultsBox() = default;

long ResultsBox::send(unsigned int message, unsigned long wParam, long lParam) const {
    return SendScintilla(message, wParam, lParam);
}

void ResultsBox::assign(const QByteArray& utf8) {
    // One change notice for the whole assignment, and no undo record of it.
    send(SCI_SETUNDOCOLLECTION, 0);
    send(SCI_CLEARALL);
    if (!utf8.isEmpty())
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    send(SCI_EMPTYUNDOBUFFER);
    send(SCI_SETUNDOCOLLECTION, 1);
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_GOTOPOS, 0);
    send(SCI_SETSAVEPOINT);
    emit changed();
}

void ResultsBox::reportIfChanged() {
    if (send(SCI_GETMODIFY) == 0)
        return;
    send(SCI_SETSAVEPOINT);
    emit changed();
}

// Each edit path runs the editor's own step, then the change check.
#define RESULTS_BOX_EDIT(signature, call) \
    void ResultsBox::signature {          \
        QsciScintilla::call;              \
        reportIfChanged();                \
    }

RESULTS_BOX_EDIT(append(const QString& text), append(text))
RESULTS_BOX_EDIT(clear(), clear())
RESULTS_BOX_EDIT(cut(), cut())
RESULTS_BOX_EDIT(insert(const QString& text), insert(text))
RESULTS_BOX_EDIT(insertAt(const QString& text, int line, int index), insertAt(text, line, index))
RESULTS_BOX_EDIT(paste(), paste())
RESULTS_BOX_EDIT(redo(), redo())
RESULTS_BOX_EDIT(removeSelectedText(), removeSelectedText())
RESULTS_BOX_EDIT(replaceSelectedText(const QString& text), replaceSelectedText(text))
RESULTS_BOX_EDIT(setText(const QString& text), setText(text))
RESULTS_BOX_EDIT(undo(), undo())
RESULTS_BOX_EDIT(keyPressEvent(QKeyEvent* event), keyPressEvent(event))
RESULTS_BOX_EDIT(inputMethodEvent(QInputMethodEvent* event), inputMethodEvent(event))
RESULTS_BOX_EDIT(dropEvent(QDropEvent* event), dropEvent(event))
RESULTS_BOX_EDIT(mousePressEvent(QMouseEvent* event), mousePressEvent(event))
RESULTS_BOX_EDIT(mouseReleaseEvent(QMouseEvent* event), mouseReleaseEvent(event))
RESULTS_BOX_EDIT(contextMenuEvent(QContextMenuEvent* event), contextMenuEvent(event))

#undef RESULTS_BOX_EDIT

QByteArray ResultsBox::bytes() const {
    const long length = send(SCI_GETLENGTH);
    const auto* text = reinterpret_cast<const char*>(send(SCI_GETCHARACTERPOINTER));
    return QByteArray(text, length);
}

bool ResultsBox::isEmpty() const {
    return send(SCI_GETLENGTH) == 0;
}

int ResultsBox::lastLineNumber() const {
    return static_cast<int>(
        send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(send(SCI_GETLENGTH))));
}
