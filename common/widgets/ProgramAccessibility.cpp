#include "ProgramAccessibility.h"

#include "common/widgets/CloseTitleBar.h"
#include "common/widgets/LinkLabel.h"

#include <QAccessibleWidget>

namespace {

// A LinkLabel as a link: named by its text (or its accessible name), pressed by the reader as by
// a click.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return link()->text();
        return own;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            link()->press();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override {
        if (actionName == pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    [[nodiscard]] LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* programAccessible(const QString& className, QObject* object) {
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("LinkLabel"))
        return new LinkAccessible(static_cast<LinkLabel*>(widget));
    if (className == QLatin1String("CloseTitleBar"))
        return new QAccessibleWidget(widget, QAccessible::TitleBar);
    // Reached only for classes whose every base up to QWidget has no interface of its own.
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

namespace ProgramAccessibility {

void install() {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(programAccessible);
}

}  // namespace ProgramAccessibility
