/*
 * Gives chosen buttons an accessible interface of their own. exposeAsToggleButton marks the button
 * with a dynamic property, and the factory, which Qt calls for any object, answers only for
 * buttons bearing that mark. Changes then flow through the button's toggled signal, so a click, a
 * call in code and an assistive action are all announced the same way.
 */
#include "ui/toggle_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace quillmark::ui {

namespace {

const char *const kToggleProperty = "quillmarkToggleButton";

class ToggleButtonAccessible : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::Button) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        // toggle() changes the button directly, and its toggled signal then sends the
        // accessibility event, so none is sent here.
        if (action == toggleAction() || action == pressAction())
            button()->toggle();
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *toggleButtonAccessible(const QString &, QObject *object)
{
    // The class name is ignored, since a marked button may be of any subclass; the cast and the
    // property decide.
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (button && button->property(kToggleProperty).toBool())
        return new ToggleButtonAccessible(button);
    return nullptr;
}

} // namespace

void exposeAsToggleButton(QAbstractButton *button)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(toggleButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    button->setCheckable(true);
    // Set the mark before the button's interface is first requested: Qt keeps the interface it has
    // created for an object, so a later mark would not replace it.
    button->setProperty(kToggleProperty, true);
    // Call this once per button, as each call adds another connection and so another event per
    // change.
    QObject::connect(button, &QAbstractButton::toggled, button, [button] {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    });
}

} // namespace quillmark::ui
