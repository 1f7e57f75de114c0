/*
 * Shows the program's messages as modal QMessageBox dialogs over a parent widget that may be set
 * after construction.
 */
#pragma once

#include "components/app/usermessages.h"

#include <QPointer>
#include <QWidget>

// Message boxes on screen, modal to the main window.
class MessageBoxMessages : public UserMessages
{
public:
    explicit MessageBoxMessages(QWidget *parent = nullptr) : m_parent(parent) { }
    void setParent(QWidget *parent) { m_parent = parent; }

    void show(const QString &text) override;
    bool confirm(const QString &question) override;
    void showUntrapped(const AppError &error) override;

private:
    // Becomes null if the parent widget is deleted, and the boxes then have no parent.
    QPointer<QWidget> m_parent;
};
