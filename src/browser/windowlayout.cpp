#include "browser/windowlayout.h"

#include "browser/browsercontrols.h"
#include "browser/twips.h"
#include "components/textpane.h"
#include "components/webengine.h"
#include "core/apperror.h"
#include "core/layoutrules.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QVariant>

void WindowLayout::stackTopRows()
{
    const float width = Twips::scaleWidth(c.window);
    float top = 0;
    for (QWidget *row :
        {static_cast<QWidget *>(c.WebToolbar), c.picAddressContainer, c.picFavouritesListContainer}) {
        const float height = Twips::height(row);
        Twips::place(row, 0, top, width, height);
        if (!row->isHidden())
            top += height;
    }
}

void WindowLayout::resize()
{
    const float scaleWidth = Twips::scaleWidth(c.window);
    const float scaleHeight = Twips::scaleHeight(c.window);
    QWidget *engine = c.ctlWebBrowser->widget();
    QWidget *text = c.Text1->widget();

    resumeNext([&] {
        Twips::setWidth(
            c.cboAddress, LayoutRules::stretchedComboWidth(scaleWidth, Twips::left(c.cboAddress)));
    });
    resumeNext([&] {
        Twips::setWidth(
            c.cboLinksList, LayoutRules::stretchedComboWidth(scaleWidth, Twips::left(c.cboLinksList)));
    });
    resumeNext([&] { Twips::setWidth(engine, LayoutRules::engineWidth(scaleWidth)); });
    resumeNext([&] {
        Twips::setHeight(engine,
            LayoutRules::engineHeight(
                scaleHeight, Twips::top(c.picLinksListContainer), Twips::height(c.picLinksListContainer)));
    });
    resumeNext([&] { Twips::setWidth(text, Twips::width(engine)); });
    resumeNext([&] { Twips::setHeight(text, Twips::height(engine)); });
}

void WindowLayout::toggleToolbar()
{
    c.mnuOptionsToolbar->setChecked(!c.mnuOptionsToolbar->isChecked());
    const bool shown = c.mnuOptionsToolbar->isChecked();
    c.WebToolbar->setVisible(shown);
    QWidget *engine = c.ctlWebBrowser->widget();
    const float newTop
        = LayoutRules::engineTopAfterToolbarToggle(Twips::top(engine), Twips::height(c.WebToolbar), shown);
    Twips::setTop(engine, newTop);
    stackTopRows();
}

void WindowLayout::optionsMenuOpened()
{
    c.mnuOptionsToolbar->setChecked(!c.WebToolbar->isHidden());
    c.mnuOptionsStatusbar->setChecked(!m_frameStatusBar->isHidden());
}

void WindowLayout::optionsStatusbarProc(QObject *form)
{
    const auto menuItem = [form] {
        auto *item = form->findChild<QAction *>(QStringLiteral("mnuOptionsStatusbar"));
        if (!item)
            throw AppError(ErrorNumber::ObjectDoesNotSupport,
                QStringLiteral("Object doesn't support this property or method"));
        return item;
    };
    const QVariant checked = menuItem()->property("checked");
    if (!checked.isValid())
        throw AppError(ErrorNumber::ObjectDoesNotSupport,
            QStringLiteral("Object doesn't support this property or method"));
    menuItem()->setProperty("checked", !checked.toBool());
    const QVariant now = menuItem()->property("checked");
    m_frameStatusBar->setVisible(now.isValid() && now.toBool());
}
