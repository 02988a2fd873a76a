#include "accessibility/PushButtonAccessible.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Qt names a push button by its caption as shown, arrow signs and all, and a screen reader reads
// "<" and ">" out. Qt's own interface is not public API: this one gives the same role, states and
// press action, and the caption without its signs as the name.
class PushButtonAccessible final : public QAccessibleWidget
{
public:
    explicit PushButtonAccessible(QPushButton *button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            QString caption = button()->text();
            caption.remove(QRegularExpression(u"&(?!&)"_s));
            return caption.remove(u'<').remove(u'>').trimmed();
        }
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        return s;
    }

    // As Qt's own: a disabled button offers nothing to do.
    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return QAccessibleWidget::actionNames();
        return QStringList {pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // Acts at once, as the access key does; a disabled button ignores it.
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        const QKeySequence key = QKeySequence::mnemonic(button()->text());
        if (action == pressAction() && !key.isEmpty())
            return {key.toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QPushButton *button() const { return static_cast<QPushButton *>(widget()); }
};

} // namespace

QAccessibleInterface *pushButtonAccessible(QPushButton *button)
{
    return new PushButtonAccessible(button);
}
