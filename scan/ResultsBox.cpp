#include "ResultsBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

constexpr int editMask = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;

// Scintilla's own accessible interface counts every character up to the caret on each update,
// which costs a second per keystroke at the end of a big report. While no assistive technology
// is listening, the box gets a plain widget interface instead; when one is (QAccessible::isActive
// at the moment the interface is made), Scintilla's full interface is used.
QAccessibleInterface* lightAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("ResultsBox") || QAccessible::isActive()) return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? new QAccessibleWidget(widget, QAccessible::EditableText) : nullptr;
}

}  // namespace

void ResultsBox::installAccessibility() {
    static bool installed = false;
    if (!installed) QAccessible::installFactory(lightAccessibleFactory);
    installed = true;
}

ResultsBox::ResultsBox(QWidget* parent) : QsciScintilla(parent) {
    installAccessibility();
    // A document without styles: a report needs none and saves a byte per character.
    const long document = send(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE);
    send(SCI_SETDOCPOINTER, 0, document);
    send(SCI_RELEASEDOCUMENT, 0, document);

    setUtf8(true);
    setWrapMode(QsciScintilla::WrapNone);
    setEolMode(QsciScintilla::EolUnix);
    for (int margin = 0; margin < 5; ++margin) setMarginWidth(margin, 0);
    send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, 1);
    send(SCI_SETMODEVENTMASK, editMask);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QsciScintilla::textChanged, this, &ResultsBox::changed);
}

ResultsBox::~ResultsBox() = default;

long ResultsBox::send(unsigned int message, unsigned long wParam, long lParam) const {
    return SendScintilla(message, wParam, lParam);
}

void ResultsBox::assign(const QByteArray& utf8) {
    // One change notice for the whole assignment, without the editor copying the text again
    // into its modification notices, and without an undo record of it.
    send(SCI_SETMODEVENTMASK, 0);
    send(SCI_SETUNDOCOLLECTION, 0);
    send(SCI_CLEARALL);
    if (!utf8.isEmpty()) SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    send(SCI_EMPTYUNDOBUFFER);
    send(SCI_SETUNDOCOLLECTION, 1);
    send(SCI_SETMODEVENTMASK, editMask);
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_GOTOPOS, 0);
    emit changed();
}

QByteArray ResultsBox::bytes() const {
    const long length = send(SCI_GETLENGTH);
    const auto* text = reinterpret_cast<const char*>(send(SCI_GETCHARACTERPOINTER));
    return QByteArray(text, length);
}

bool ResultsBox::isEmpty() const { return send(SCI_GETLENGTH) == 0; }

int ResultsBox::lastLineNumber() const {
    return static_cast<int>(send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(send(SCI_GETLENGTH))));
}
