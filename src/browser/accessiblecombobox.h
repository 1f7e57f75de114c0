#pragma once

class QComboBox;

// Qt names a combo box after the text in it on this platform; a box given an accessible name keeps that name
// for assistive technology, whatever it holds, and everything else Qt's own interface of it offers: its list
// with the entries, its line edit, its actions and its value. Call before the box is first named or shown.
void keepAccessibleName(QComboBox *box);
