#include "DriveWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <memory>
#include <vector>

namespace {

constexpr char usableWhileWaiting[] = "foldertrekUsableWhileWaiting";

int& depth() {
    static int waits = 0;
    return waits;
}

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

// Holds the input of the waiting windows and watches for Escape and closing, for one wait.
class Hold : public QObject {
public:
    Hold(DriveCall& call, const QList<QWidget*>& windows, DriveWait::Escape escape,
         DriveWait::Keys keys)
        : m_call(&call), m_escape(escape), m_keys(keys) {
        for (QWidget* window : windows) {
            if (window != nullptr)
                m_windows << window;
        }
        qApp->installEventFilter(this);
        m_cursorTimer.setSingleShot(true);
        m_cursorTimer.callOnTimeout(this, [this] { showBusyCursor(); });
        m_cursorTimer.start(DriveWait::busyCursorDelayMs);
    }
    ~Hold() override {
        qApp->removeEventFilter(this);
        for (const auto& [window, hadCursor, cursor] : m_cursors) {
            if (window.isNull())
                continue;
            if (hadCursor)
                window->setCursor(cursor);
            else
                window->unsetCursor();
        }
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Close && !isInput(type))
            return false;
        if (!watched->isWidgetType() || !holds(static_cast<QWidget*>(watched)))
            return false;
        if (type == QEvent::Close) {
            // The window goes on closing; whatever it waited for can no longer be shown in it,
            // unless the work has to end first (a save writing from the window's own text).
            if (m_escape == DriveWait::Escape::GivesUp)
                giveUp();
            return false;
        }
        const bool isKey = type == QEvent::KeyPress || type == QEvent::KeyRelease;
        if (isKey && m_escape == DriveWait::Escape::GivesUp &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (type == QEvent::KeyPress)
                giveUp();
            return true;
        }
        if (isKey && m_keys == DriveWait::Keys::Replayed)
            m_typed.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

public:
    // Hands the keys typed meanwhile to the widgets they were meant for, in order.
    void replayKeys() {
        for (auto& [receiver, key] : m_typed) {
            if (!receiver.isNull())
                QCoreApplication::postEvent(receiver, key.release());
        }
        m_typed.clear();
    }

private:
    struct SavedCursor {
        QPointer<QWidget> window;
        bool hadCursor;
        QCursor cursor;
    };

    bool holds(const QWidget* widget) const {
        for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
            if (w->property(usableWhileWaiting).toBool())
                return false;
        }
        for (const QPointer<QWidget>& window : m_windows) {
            if (!window.isNull() && (window == widget || window->isAncestorOf(widget)))
                return true;
        }
        return false;
    }

    void giveUp() {
        if (!m_call.isNull())
            m_call->abandon();
    }

    void showBusyCursor() {
        for (const QPointer<QWidget>& window : m_windows) {
            if (window.isNull())
                continue;
            m_cursors.push_back(
                {window, window->testAttribute(Qt::WA_SetCursor), window->cursor()});
            window->setCursor(Qt::BusyCursor);
        }
    }

    struct TypedKey {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> key;
    };

    QPointer<DriveCall> m_call;
    QList<QPointer<QWidget>> m_windows;
    DriveWait::Escape m_escape;
    DriveWait::Keys m_keys;
    std::vector<TypedKey> m_typed;
    QTimer m_cursorTimer;
    std::vector<SavedCursor> m_cursors;
};

}  // namespace

namespace DriveWait {

bool wait(DriveCall& call, const QList<QWidget*>& windows, Escape escape, Keys keys) {
    if (call.state() != DriveCall::State::Running)
        return call.state() == DriveCall::State::Finished;
    QPointer<DriveCall> watched(&call);
    QEventLoop loop;
    QObject::connect(&call, &DriveCall::finished, &loop, &QEventLoop::quit);
    QObject::connect(&call, &DriveCall::abandoned, &loop, &QEventLoop::quit);
    QObject::connect(&call, &QObject::destroyed, &loop, &QEventLoop::quit);
    {
        // The hold ends with the work, even when the loop returns only later (a wait begun
        // inside this one has to end first).
        auto hold = std::make_unique<Hold>(call, windows, escape, keys);
        QObject::connect(&call, &DriveCall::finished, &loop, [&hold] {
            hold->replayKeys();
            hold.reset();
        });
        QObject::connect(&call, &DriveCall::abandoned, &loop, [&hold] { hold.reset(); });
        ++depth();
        loop.exec();
        --depth();
    }
    return !watched.isNull() && watched->state() == DriveCall::State::Finished;
}

void keepUsable(QWidget* control) {
    control->setProperty(usableWhileWaiting, true);
}

QWidget* windowOf(QWidget* widget) {
    if (widget == nullptr)
        return nullptr;
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->widget() == w)
            return w;
        if (w->isWindow())
            return w;
    }
    return widget->window();
}

int waitsInProgress() {
    return depth();
}

}  // namespace DriveWait
