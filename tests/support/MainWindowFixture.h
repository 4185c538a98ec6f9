#pragma once

// Helpers of the folder-scan window tests: the frame session, the frame's folder-scan windows,
// the path box's colours and the folder tree's nodes. The per-test set-up is WindowTest's; each
// test includes what else it uses.
#include "app/frmMDI.h"
#include "scan/frmMain.h"
#include "support/HostFaults.h"
#include "support/WindowTeardown.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTreeView>
#include <QtTest>

class ScanWindows;

inline QColor pathBoxColour(const frmMain* window) {
    return window->Text1->palette().color(QPalette::Base);
}

inline const QColor red(255, 0, 0);
inline const QColor white(255, 255, 255);

// Opens the frame the way start-up does (without the splash) and closes everything afterwards
// without running closing steps. WindowTest::openFrame() keeps one for the length of a test; a
// session of its own serves a test that opens the frame twice, or needs it gone before its last
// checks.
struct FrameSession {
    FrameSession() { frmMDI::load()->show(); }
    ~FrameSession() { discardAllWindows(); }
    FrameSession(const FrameSession&) = delete;
    FrameSession& operator=(const FrameSession&) = delete;

    [[nodiscard]] frmMDI* frame() const { return frmMDI::instance(); }
    [[nodiscard]] int windowCount() const {
        return static_cast<int>(frame()->mdiArea()->subWindowList().size());
    }
};

// The folder-scan windows of the frame the session opened.
inline ScanWindows& scanWindows() {
    return frmMDI::instance()->scanWindows();
}

// The node texts in node order, each indented by its depth (two blanks a level).
inline QStringList treeOutline(const QAbstractItemModel* model, const QModelIndex& parent = {},
                               int depth = 0) {
    QStringList lines;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        lines << QString(depth * 2, ' ') + index.data().toString();
        lines << treeOutline(model, index, depth + 1);
    }
    return lines;
}

// The first node, depth first, whose text is `text`.
inline QModelIndex findNode(const QAbstractItemModel* model, const QString& text,
                            const QModelIndex& parent = {}) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        const QModelIndex below = findNode(model, text, index);
        if (below.isValid())
            return below;
    }
    return {};
}

// The window asks the host about folders through HostFaults, so that the faults a test sets
// reach its scans, its Browse and its path check.
inline frmMain* throughHostFaults(frmMain* window) {
    window->setReaders(HostFaults::readers());
    window->setEntryCheck(HostFaults::entryCheck());
    return window;
}

// Clicks a node the way the user does: on the part of its row that the tree view shows (a row
// is as wide as the widest one, a long path's, and may reach past the view's edge).
inline void clickNode(frmMain* window, const QModelIndex& node) {
    window->TreeView1->scrollTo(node);
    QWidget* viewport = window->TreeView1->viewport();
    const QRect row = window->TreeView1->visualRect(node).intersected(viewport->rect());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row.center());
}
