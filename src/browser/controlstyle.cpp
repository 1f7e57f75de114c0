/*
 * Helpers that create the browser window's controls, name them and colour them. Each factory sets
 * the object name through named, then applies size, palette or font. Geometry is given in twips
 * and converted through Twips::place. paintBackground and paintText change only copies of the
 * control's palette and then assign them back, so other colour roles keep their values.
 */
#include "browser/controlstyle.h"

#include "browser/accessiblecombobox.h"
#include "browser/icons.h"
#include "browser/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace ControlStyle {

void paintBackground(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    // Setting Window, Base and Button together colours panels, entry fields and buttons with one
    // call.
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
    // Without auto-fill, a plain QWidget panel does not paint its Window colour.
    control->setAutoFillBackground(true);
}

void paintText(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

QWidget *panel(QWidget *parent, const char *name)
{
    return named(new QWidget(parent), name);
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, float left, float top, float width,
    float height)
{
    auto *control = named(new QLabel(caption, parent), name);
    Twips::place(control, left, top, width, height);
    const int needed = control->sizeHint().height();
    // When the placed height is smaller than the font needs, the label is grown and re-centred.
    // For example, 11 px placed against a hint of 17 moves y up by (17-11)/2 = 3 and sets the
    // height to 17. The width grows to the hint only if the hint is wider.
    if (control->height() < needed)
        control->setGeometry(control->x(), control->y() - (needed - control->height()) / 2,
            qMax(control->width(), control->sizeHint().width()), needed);
    return control;
}

QComboBox *comboBox(QWidget *parent, const char *name, const QString &accessibleName, bool editable)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(editable);
    // NoInsert stops Return from adding the typed text as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Before the name: naming a widget makes and keeps its accessible interface.
    keepAccessibleName(combo);
    combo->setAccessibleName(accessibleName);
    if (editable) {
        // The inner line edit has its own accessible object, so it is given the same name.
        combo->lineEdit()->setAccessibleName(accessibleName);
        // Turns off Qt's completer, so the box offers no completions of its own.
        combo->setCompleter(nullptr);
    }
    return combo;
}

QToolButton *pictureButton(QWidget *parent, const char *name, const char *iconKey, const QString &toolTip)
{
    auto *button = named(new QToolButton(parent), name);
    button->setIcon(Icons::forKey(QLatin1String(iconKey)));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(false);
    paintBackground(button, QColor(192, 192, 192));
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Placed at the top-left of its parent, which is normally a small panel made for the button.
    Twips::place(button, 0, 0, 225, 285);
    return button;
}

} // namespace ControlStyle
