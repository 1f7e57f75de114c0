#include "browser/accessiblecombobox.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace {

class NamedComboBox : public QAccessibleWidget
{
public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) { }

    QString text(QAccessible::Text kind) const override
    {
        const auto *box = static_cast<const QComboBox *>(object());
        if (kind == QAccessible::Name)
            return box->accessibleName();
        if (kind == QAccessible::Value)
            return box->currentText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *namedComboBoxes(const QString &className, QObject *object)
{
    if (className != QLatin1String("QComboBox") || !object
        || !object->property("keepsAccessibleName").toBool())
        return nullptr;
    return new NamedComboBox(static_cast<QComboBox *>(object));
}

} // namespace

void keepAccessibleName(QComboBox *box)
{
    static const bool installed = [] {
        QAccessible::installFactory(namedComboBoxes);
        return true;
    }();
    Q_UNUSED(installed);
    box->setProperty("keepsAccessibleName", true);
}
