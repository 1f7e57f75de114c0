/*
 * Makes a FakeCommonDialog and keeps it in `dialog` for tests.
 */
#include "testdoublesfactory.h"

#include <QWidget>

CommonDialog *TestDoublesFactory::createCommonDialog(QWidget *frame)
{
    dialog = new FakeCommonDialog(frame);
    return dialog;
}
