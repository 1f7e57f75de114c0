#pragma once

#include <QColor>
#include <QString>

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

// How the browser window's controls are made and coloured; each piece creates its own controls with these.
namespace ControlStyle {

template<typename Control> Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

void paintBackground(QWidget *control, const QColor &colour);
void paintText(QWidget *control, const QColor &colour);

QWidget *panel(QWidget *parent, const char *name);
// Labels get the height their font needs, centred on their design place, so the text is never clipped.
QLabel *label(QWidget *parent, const char *name, const QString &caption, float left, float top, float width,
    float height);
// Only the engine's completions add to a list: the boxes never insert what is typed.
QComboBox *comboBox(QWidget *parent, const char *name, const QString &accessibleName, bool editable);
QToolButton *pictureButton(QWidget *parent, const char *name, const char *iconKey, const QString &toolTip);

} // namespace ControlStyle
