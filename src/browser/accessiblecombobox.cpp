#include "browser/accessiblecombobox.h"

#include <QAccessible>
#include <QComboBox>

namespace {

const char *const KeepsNameProperty = "keepsAccessibleName";

// Qt's own interface of a combo box (its list, its line edit, its actions, its value) under the name the box
// was given. Qt's cache holds both interfaces for the box; queries find this one, the later, and Qt's own
// goes with it.
class NamedComboBox : public QAccessibleInterface
{
public:
    explicit NamedComboBox(QAccessibleInterface *qtInterface)
        : m_qt(qtInterface), m_qtId(QAccessible::uniqueId(qtInterface))
    { }
    ~NamedComboBox() override
    {
        // Qt may have deleted it with the box already.
        if (QAccessible::accessibleInterface(m_qtId) == m_qt)
            QAccessible::deleteAccessibleInterface(m_qtId);
    }
    NamedComboBox(const NamedComboBox &) = delete;
    NamedComboBox &operator=(const NamedComboBox &) = delete;

    bool isValid() const override { return m_qt->isValid(); }
    QObject *object() const override { return m_qt->object(); }
    QWindow *window() const override { return m_qt->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        return m_qt->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_qt->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_qt->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_qt->parent(); }
    QAccessibleInterface *child(int index) const override { return m_qt->child(index); }
    int childCount() const override { return m_qt->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_qt->indexOfChild(child); }

    QString text(QAccessible::Text kind) const override
    {
        // On this platform Qt names a combo box after the text in it.
        if (kind == QAccessible::Name)
            return static_cast<const QComboBox *>(object())->accessibleName();
        return m_qt->text(kind);
    }
    void setText(QAccessible::Text kind, const QString &text) override { m_qt->setText(kind, text); }
    QRect rect() const override { return m_qt->rect(); }
    QAccessible::Role role() const override { return m_qt->role(); }
    QAccessible::State state() const override { return m_qt->state(); }
    QColor foregroundColor() const override { return m_qt->foregroundColor(); }
    QColor backgroundColor() const override { return m_qt->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_qt->interface_cast(type); }

private:
    QAccessibleInterface *m_qt;
    QAccessible::Id m_qtId;
};

bool askingQt = false;

QAccessibleInterface *namedComboBoxes(const QString &className, QObject *object)
{
    if (askingQt || className != QLatin1String("QComboBox") || !object
        || !object->property(KeepsNameProperty).toBool())
        return nullptr;
    askingQt = true;
    QAccessibleInterface *qtInterface = QAccessible::queryAccessibleInterface(object);
    askingQt = false;
    return qtInterface ? new NamedComboBox(qtInterface) : nullptr;
}

} // namespace

void keepAccessibleName(QComboBox *box)
{
    static const bool installed = [] {
        QAccessible::installFactory(namedComboBoxes);
        return true;
    }();
    Q_UNUSED(installed);
    box->setProperty(KeepsNameProperty, true);
}
