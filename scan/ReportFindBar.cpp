#include "ReportFindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

ReportFindBar::ReportFindBar(QWidget* parent)
    : QWidget(parent),
      m_text(new QLineEdit(this)),
      m_matchCase(new QCheckBox(tr("Match &case"), this)),
      m_stop(new QToolButton(this)),
      m_outcome(new QLabel(this)) {
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(tr("&Find:"), this);
    label->setBuddy(m_text);
    m_text->setAccessibleName(tr("Find in the results"));
    m_text->setClearButtonEnabled(true);
    const auto button = [this](const QString& text, const QString& tip) {
        auto* tool = new QToolButton(this);
        tool->setText(text);
        tool->setToolTip(tip);
        tool->setAccessibleName(tip);
        return tool;
    };
    QToolButton* previous = button(tr("Previous"), tr("Find the previous match (Shift+F3)"));
    QToolButton* next = button(tr("Next"), tr("Find the next match (F3)"));
    QToolButton* close = button(tr("Close"), tr("Close the find bar (Escape)"));
    m_stop->setText(tr("Stop"));
    m_stop->setToolTip(tr("Stop the search"));
    m_stop->hide();
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_stop);
    layout->addWidget(m_outcome);
    layout->addWidget(close);
    connect(previous, &QToolButton::clicked, this, &ReportFindBar::previousWanted);
    connect(next, &QToolButton::clicked, this, &ReportFindBar::nextWanted);
    connect(m_stop, &QToolButton::clicked, this, &ReportFindBar::stopWanted);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_text, &QLineEdit::textEdited, m_outcome, &QLabel::clear);
}

QString ReportFindBar::text() const {
    return m_text->text();
}

void ReportFindBar::setText(const QString& text) {
    m_text->setText(text);
}

bool ReportFindBar::matchCase() const {
    return m_matchCase->isChecked();
}

void ReportFindBar::focusText() {
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void ReportFindBar::setSearching(bool searching) {
    m_searching = searching;
    m_stop->setVisible(searching);
    if (searching)
        m_outcome->setText(tr("Searching..."));
    else if (m_outcome->text() == tr("Searching..."))
        m_outcome->setText(tr("Stopped"));
}

void ReportFindBar::showOutcome(bool found, bool wrapped) {
    m_outcome->setText(!found    ? tr("Not found")
                       : wrapped ? tr("Went round past the end")
                                 : QString());
}

QString ReportFindBar::outcome() const {
    return m_outcome->text();
}

void ReportFindBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit(event->modifiers() & Qt::ShiftModifier ? previousWanted() : nextWanted());
            return;
        case Qt::Key_F3:
            emit(event->modifiers() & Qt::ShiftModifier ? previousWanted() : nextWanted());
            return;
        case Qt::Key_Escape:
            if (m_searching)
                emit stopWanted();
            else
                hide();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ReportFindBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (isHidden())  // closed itself, not hidden with its window
        emit closed();
}
