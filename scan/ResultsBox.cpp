#include "ResultsBox.h"

#include "scan/core/WholeTextSnapshot.h"

#include "common/widgets/StandInText.h"
#include "platform/FreeMemory.h"
#include "platform/HostNames.h"
#include "platform/LargeBlockPrefault.h"

#include "scan/ResultsBoxAccessible.h"
#include "scan/core/ThreadPolicy.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <algorithm>

namespace {

// Free room at the end of a new document: the editor asks for a little when the text is read
// straight from its buffer, and must find it there rather than grow (and so copy) the buffer.
constexpr qint64 spareBytes = 64;
// From this many lines on, a new document's index of line starts is given its room before the
// text's: it grows in steps, each a copy of itself, and so beside a text that is all there it
// would be held twice for a moment (80 MB for ten million lines). Smaller, that costs little.
constexpr qint64 lineFeedsToMakeRoomFor = 1 << 20;
// Room after the last character of a line for the caret.
constexpr long lineEndRoom = 2;

}  // namespace

// The box's accessible interface goes in before the editor's base class is built, which
// installs one of its own.
ResultsBox::ResultsBox(QWidget* parent) : QsciScintilla((ResultsBoxAccessible::install(), parent)) {
    ResultsBoxAccessible::reportChanges(this);
    useNewDocument(0);
    setWrapMode(QsciScintilla::WrapNone);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, 0);  // fitScrollWidth follows the lines in view instead
    send(SCI_SETMODEVENTMASK, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    followPalette();
}

void ResultsBox::followPalette() {
    const QPalette colours = palette();
    setColor(colours.color(QPalette::Text));
    setPaper(colours.color(QPalette::Base));
    // Without a lexer the text is drawn in style 0, which the calls above may leave alone.
    for (const unsigned long style : {0UL, static_cast<unsigned long>(STYLE_DEFAULT)}) {
        SendScintilla(SCI_STYLESETFORE, style, colours.color(QPalette::Text));
        SendScintilla(SCI_STYLESETBACK, style, colours.color(QPalette::Base));
    }
    setCaretForegroundColor(colours.color(QPalette::Text));
    setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
    setSelectionBackgroundColor(colours.color(QPalette::Highlight));
}

void ResultsBox::showStandInMarks() {
    // Each stand-in is drawn as Scintilla draws control characters, a framed mark of what it
    // stands for; the text keeps the stand-in.
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const QChar standIn(char16_t(HostNames::ByteStandInBase + byte));
        const QByteArray mark = StandInText::markOf(standIn).toUtf8();
        if (!mark.isEmpty())
            SendScintilla(SCI_SETREPRESENTATION, QString(standIn).toUtf8().constData(),
                          mark.constData());
    }
}

void ResultsBox::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

void ResultsBox::paintEvent(QPaintEvent* event) {
    QsciScintilla::paintEvent(event);
    // After the paint, so that the lines in view are laid out; a change of the scroll bar
    // repaints, and the next fit then finds nothing to do.
    if (!m_fitPending) {
        m_fitPending = true;
        QMetaObject::invokeMethod(this, &ResultsBox::fitScrollWidth, Qt::QueuedConnection);
    }
}

void ResultsBox::fitScrollWidth() {
    m_fitPending = false;
    const QScrollBar* bar = horizontalScrollBar();
    // The lines in view, the one cut at the bottom included, and those the bar covers while it
    // shows: were they left out, the bar would come and go when it hides the widest line.
    const long first = send(SCI_GETFIRSTVISIBLELINE);
    const long lineHeight = std::max(1L, send(SCI_TEXTHEIGHT, static_cast<unsigned long>(first)));
    const long height = viewport()->height() + (bar->isVisibleTo(this) ? bar->height() : 0);
    const long end = std::min(first + height / lineHeight + 1, send(SCI_GETLINECOUNT));
    const long textWidth = viewport()->width() - send(SCI_GETMARGINLEFT) - send(SCI_GETMARGINRIGHT);
    // What is in view stays reachable: the widest line in view, and at least the part of the
    // lines the view is scrolled to.
    long widest = send(SCI_GETXOFFSET) + textWidth;
    for (long line = first; line < end; ++line) {
        const long start = send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long stop = send(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        const long width = send(SCI_POINTXFROMPOSITION, 0, stop) -
                           send(SCI_POINTXFROMPOSITION, 0, start) + lineEndRoom;
        widest = std::max(widest, width);
    }
    if (widest != send(SCI_GETSCROLLWIDTH))
        send(SCI_SETSCROLLWIDTH, static_cast<unsigned long>(widest));
    // The editor sets the bar's range with the bar's signals blocked, so the scroll area never
    // learns that the bar is now needed or no longer needed: have it lay itself out again.
    if ((bar->maximum() > bar->minimum()) != bar->isVisibleTo(this))
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

ResultsBox::~ResultsBox() = default;

long ResultsBox::send(unsigned int message, unsigned long wParam, long lParam) const {
    return SendScintilla(message, wParam, lParam);
}

long ResultsBox::useNewDocument(qint64 lineFeeds) {
    const bool linesFirst = lineFeeds >= lineFeedsToMakeRoomFor;
    // Without styles a report needs a byte less per character; with large positions a text past
    // 2 GiB keeps its lines (a document without them counts line starts in 32 bits and shows
    // garbage past that).
    const long document =
        send(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE | SC_DOCUMENTOPTION_TEXT_LARGE);
    send(SCI_SETDOCPOINTER, 0, document);
    send(SCI_RELEASEDOCUMENT, 0, document);
    // What belongs to a document rather than to the view.
    setUtf8(true);
    setEolMode(QsciScintilla::EolUnix);
    showStandInMarks();  // a new document, or its code page, resets them

    long kept = 0;
    if (linesFirst) {
        // Lines put in and taken out again leave their room in the index. One stays, since
        // emptying a whole document gives the index's memory back.
        send(SCI_SETUNDOCOLLECTION, 0);
        static const QByteArray feeds(64 * 1024, '\n');
        // In steps of a few milliseconds each, telling of the work after every one.
        const auto inSteps = [this](qint64 count, const auto& step) {
            for (qint64 left = count; left > 0; left -= feeds.size()) {
                step(std::min<qint64>(left, feeds.size()));
                emit working();
            }
        };
        inSteps(lineFeeds + 1, [this](qint64 part) {
            SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(part), feeds.constData());
        });
        inSteps(lineFeeds,
                [this](qint64 part) { send(SCI_DELETERANGE, 0, static_cast<long>(part)); });
        send(SCI_SETUNDOCOLLECTION, 1);
        kept = 1;
        // The index's steps, and those of the tree behind the text, left room in the heap that
        // the text's memory would come on top of.
        FreeMemory::giveBack();
    }
    return kept;
}

void ResultsBox::allocateText(qint64 capacity) {
    // The editor zero-fills the whole capacity at once; helpers fault its pages in first.
    const LargeBlockPrefault prefault(std::size_t(capacity),
                                      ThreadPolicy::standard().readAheadWorkers());
    send(SCI_ALLOCATE, static_cast<unsigned long>(capacity));
}

void ResultsBox::assign(const QByteArray& utf8) {
    assign(utf8.size(), utf8.count('\n'), [&utf8](const TextSink& sink) {
        if (!utf8.isEmpty())
            sink(utf8.constData(), utf8.size());
    });
}

void ResultsBox::assign(qint64 length, qint64 lineFeeds, const TextWriter& write) {
    assign([length] { return length; }, lineFeeds, write);
}

void ResultsBox::assign(const TextLength& length, qint64 lineFeeds, const TextWriter& write) {
    // The text before stays alive until the new one is complete, to come back if it fails.
    const long before = send(SCI_GETDOCPOINTER);
    send(SCI_ADDREFDOCUMENT, 0, before);
    const auto releaseBefore =
        qScopeGuard([this, before] { send(SCI_RELEASEDOCUMENT, 0, before); });
    // Nothing of the text shows until it is all there, also when the window repaints meanwhile.
    setUpdatesEnabled(false);
    const auto enableUpdates = qScopeGuard([this] { setUpdatesEnabled(true); });

    const long kept = useNewDocument(lineFeeds);
    // One change notice for the whole assignment, and no undo record of it.
    send(SCI_SETUNDOCOLLECTION, 0);
    try {
        // The text's room is taken after the index's, so that the index never grows beside it.
        allocateText(length() + spareBytes);
        long at = 0;  // in front of what the new document kept
        write([this, &at](const char* utf8, qsizetype size) {
            send(SCI_SETTARGETRANGE, static_cast<unsigned long>(at), at);
            SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(size), utf8);
            at += static_cast<long>(size);
        });
        if (kept > 0)
            send(SCI_DELETERANGE, static_cast<unsigned long>(at), kept);
    } catch (...) {
        send(SCI_SETDOCPOINTER, 0, before);
        showStandInMarks();
        throw;
    }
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

bool ResultsBox::focusNextPrevChild(bool next) {
    // Scintilla's own refuses, to take the key as an indent.
    return QAbstractScrollArea::focusNextPrevChild(next);
}

QByteArray ResultsBox::bytes() const {
    return view().toByteArray();
}

QByteArrayView ResultsBox::view() const {
    const qint64 size = length();
    const auto* text = reinterpret_cast<const char*>(send(SCI_GETCHARACTERPOINTER));
    return QByteArrayView(text, size);
}

SharedTextSnapshot ResultsBox::snapshot() const {
    return std::make_shared<WholeTextSnapshot>(bytes());
}

QFont ResultsBox::textFont() const {
    constexpr int textStyle = 0;
    QFont requested = font();
    const long length = SendScintilla(SCI_STYLEGETFONT, textStyle, static_cast<void*>(nullptr));
    if (length > 0) {
        QByteArray family(length + 1, '\0');
        SendScintilla(SCI_STYLEGETFONT, textStyle, static_cast<void*>(family.data()));
        requested.setFamily(QString::fromUtf8(family.constData()));
    }
    const long hundredths = send(SCI_STYLEGETSIZEFRACTIONAL, textStyle);
    if (hundredths > 0)
        requested.setPointSizeF(hundredths / 100.0);
    return requested;
}

qint64 ResultsBox::length() const {
    return send(SCI_GETLENGTH);
}

bool ResultsBox::isEmpty() const {
    return length() == 0;
}

qint64 ResultsBox::lastLineNumber() const {
    return send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(length()));
}
